#pragma once

#include "app/SettingsRecord.h"

#include <QString>

namespace quotarium {

struct SettingsFileResult {
    bool ok = true;
    QString errorText; // "I/O error 103", "Read beyond end of file", …
};

// Reads the settings file into the record. A missing, unreadable or read-only file leaves the record
// as it is; a short file fills the front of the record; a longer one is read for its first 300 bytes.
SettingsFileResult LoadSettings(const QString& settingsFile, SettingsRecord& record);
// Writes the 300 bytes of the record; the previous file stays whole when the write fails.
SettingsFileResult SaveSettings(const QString& settingsFile, const SettingsRecord& record);

} // namespace quotarium
