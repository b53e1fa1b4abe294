/*
 * Brings a folder to the state the program starts from, one step after another: directories,
 * program and icon, settings, database, footer. The directories come first because later steps
 * write into them. The first failure ends the run and leaves finished steps in place; a later run
 * skips the user files that exist and carries on with the rest.
 */
#include "PortableLayout.h"

#include "app/DesktopEntry.h"
#include "app/SettingsFile.h"
#include "app/SettingsRecord.h"
#include "app/util/FileWriter.h"
#include "store/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quotarium {

// Used only when quotarium.ini is missing. Values not set here keep what a new SettingsRecord
// holds.
SettingsRecord FirstStartSettings() {
    SettingsRecord s;
    s.setMaximizeAtStart(false);
    s.setAppendFooter(true);
    s.setBrowserFontName(QStringLiteral("NanumGothic"));
    s.setBrowserFontSize(3);
    s.setCitationEditFontName(QStringLiteral("NanumGothic"));
    s.setCitationEditFontSize(12);
    s.setShowSourceInContents(true);
    s.setAfterTistoryHtmlSave(1);
    s.setImageWidth(400);
    s.setImageFontName(QStringLiteral("NanumMyeongjo"));
    s.setImageFontSize(20);
    s.setImageFontColor(0x00333333);
    s.setImageBackColor(0x00FFFFFF);
    s.setImageFrame(2);
    s.setImageIndent(false);
    s.setImageFontQuality(2);
    s.setAutoBackupOnExit(true);
    return s;
}

namespace {
// Does not check whether the file exists, so it also replaces one. Callers that must keep a user's
// file test for it first.
bool writeNew(const QString& file, const QByteArray& bytes, QString& error) {
    const FileWriteResult result = WriteFileAtomically(file, bytes);
    error = result.errorText;
    return result.ok;
}
} // namespace

PortableLayoutResult LayOutPortableFolder(const QString& folder, const QString& programFile) {
    PortableLayoutResult result;
    // Returns a copy of the result that still lists what was created before the failure.
    const auto fail = [&result](const QString& text) {
        result.ok = false;
        result.errorText = text;
        return result;
    };
    QDir dir(folder);
    // The empty name stands for the folder itself, which mkpath(".") creates along with missing
    // parents. It is not listed in created.
    for (const QString& sub : {QString(), QStringLiteral("data"), QStringLiteral("images")}) {
        if (!QFileInfo::exists(dir.filePath(sub))) {
            if (!dir.mkpath(sub.isEmpty() ? QStringLiteral(".") : sub))
                return fail(QStringLiteral("cannot create %1").arg(dir.filePath(sub)));
            if (!sub.isEmpty())
                result.created << sub + u'/';
        }
    }

    if (!programFile.isEmpty()) {
        // The program file is ours, not the user's: a newer build replaces it.
        const QString target = dir.filePath(QStringLiteral("quotarium"));
        QFile source(programFile);
        if (!source.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("%1: %2").arg(programFile, source.errorString()));
        QString error;
        if (!writeNew(target, source.readAll(), error))
            return fail(error);
        // Must follow the write, since the file has to exist. The execute bits are added to the
        // permissions it already has.
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::ExeOwner |
                                          QFileDevice::ExeGroup | QFileDevice::ExeOther);
        // The icon of the desktop entry goes with the program, and like it is replaced.
        QFile icon(QStringLiteral(":/layout/quotarium.svg"));
        if (!icon.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("the program's icon is missing from the layout tool"));
        if (!writeNew(dir.filePath(QString::fromUtf16(DesktopIconFileName)), icon.readAll(), error))
            return fail(error);
    }

    const QString settings = dir.filePath(QStringLiteral("quotarium.ini"));
    if (!QFileInfo::exists(settings)) {
        const SettingsFileResult saved = SaveSettings(settings, FirstStartSettings());
        if (!saved.ok)
            return fail(QStringLiteral("%1: %2").arg(settings, saved.errorText));
        result.created << QStringLiteral("quotarium.ini");
    }

    // A start without a database leaves an empty file behind; it holds nothing, so it is completed
    // like a missing one.
    const QString database = dir.filePath(QStringLiteral("data/quotarium.db"));
    const QFileInfo databaseInfo(database);
    // A file of 0 bytes is made anew, one of 1 byte is kept. isFile() keeps a directory of that
    // name out of this branch.
    if (!databaseInfo.exists() || (databaseInfo.isFile() && databaseInfo.size() == 0)) {
        QFile::remove(database);
        QString error;
        if (!CreateCardDatabase(database, error))
            return fail(QStringLiteral("%1: %2").arg(database, error));
        result.created << QStringLiteral("data/quotarium.db");
    }

    const QString footer = dir.filePath(QStringLiteral("data/quotarium_foot.txt"));
    if (!QFileInfo::exists(footer)) {
        QString error;
        // The new footer holds just the UTF-8 byte order mark and no text.
        if (!writeNew(footer, QByteArray("\xEF\xBB\xBF"), error))
            return fail(error);
        result.created << QStringLiteral("data/quotarium_foot.txt");
    }
    // created can be empty on success: replacing the program and icon is not recorded in it.
    return result;
}

} // namespace quotarium
