#include "app/SettingsFile.h"

#include <QFile>
#include <QSaveFile>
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
    // Written beside the target and renamed over it on commit, so a failed save leaves the previous
    // file whole instead of a short one.
    QSaveFile file(settingsFile);
    if (!file.open(QIODevice::WriteOnly))
        return failure(ioError103());
    const auto& bytes = record.bytes();
    // An uncommitted QSaveFile discards its temporary file when it goes out of scope.
    if (file.write(reinterpret_cast<const char*>(bytes.data()), SettingsRecord::Size) != SettingsRecord::Size)
        return failure(ioError103());
    if (!file.commit())
        return failure(ioError103());
    return {};
}

} // namespace quotarium
