#include "app/SettingsFile.h"

#include "app/util/FileWriter.h"

#include <QFile>
#include <cstring>

namespace quotarium {

namespace {

SettingsFileResult failure(const QString& text) {
    return SettingsFileResult{false, text};
}

QString ioError103() {
    return QStringLiteral("I/O error 103");
}

} // namespace

SettingsFileResult LoadSettings(const QString& settingsFile, SettingsRecord& record) {
    // Opened for writing too, as it always was: a read-only settings file is not loaded. ExistingOnly
    // keeps ReadWrite from creating a missing file.
    QFile file(settingsFile);
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        return failure(ioError103());

    char buffer[SettingsRecord::Size];
    qint64 total = 0;
    while (total < SettingsRecord::Size) {
        const qint64 got = file.read(buffer + total, SettingsRecord::Size - total);
        if (got <= 0)
            break;
        total += got;
    }
    // What was read goes into the front of the record even when the file is short; the rest keeps
    // what it held.
    std::memcpy(record.bytes().data(), buffer, size_t(total));
    if (total < SettingsRecord::Size)
        return failure(QStringLiteral("Read beyond end of file"));
    return {};
}

SettingsFileResult SaveSettings(const QString& settingsFile, const SettingsRecord& record) {
    // A failed save leaves the previous file whole instead of a short or empty one.
    const auto& bytes = record.bytes();
    if (!WriteFileAtomically(settingsFile,
                             QByteArray(reinterpret_cast<const char*>(bytes.data()), SettingsRecord::Size))
             .ok)
        return failure(ioError103());
    return {};
}

} // namespace quotarium
