#pragma once

#include <QString>
#include <QStringList>

namespace quotarium {

// Lays out the portable folder the program runs from: the program file, quotarium.ini, data/ with
// the card database and the footer file, and images/. Only what is missing is created: an existing
// database, settings file, footer or any other file of the user is never replaced.
struct PortableLayoutResult {
    bool ok = true;
    QStringList created; // what was made, relative to the folder
    QString errorText;
};

// With a program file, the program and its icon (quotarium.svg) are put into the folder, replacing
// older ones.
PortableLayoutResult LayOutPortableFolder(const QString& folder, const QString& programFile);

// The settings a first start gets.
class SettingsRecord;
SettingsRecord FirstStartSettings();

} // namespace quotarium
