#include "app/util/FileWriter.h"
#include "support/ScratchMount.h"
#include "support/Unprivileged.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quotarium;

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The box of a file that could not be begun: the program's sentence with the name, then the reason.
QString cannotOpen(const QString& path, const QString& reason) {
    return QStringLiteral("파일을 열 수 없습니다: %1\n%2").arg(path, reason);
}

// Sets a file's (or a link's own) modification time that many seconds back.
bool age(const QString& path, int seconds) {
    const timespec then{::time(nullptr) - seconds, 0};
    const timespec times[2] = {then, then};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

// What a write cut off by a kill leaves: a child process begins a file through FileWriter and is
// killed before the write is committed. Gives the temporary file's name, empty if none was left.
QString leftoverOfAKilledWrite(const QString& folder) {
    const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    const pid_t child = ::fork();
    if (child == 0) {
        FileWriter writer(folder + QStringLiteral("/backup.tagdb"));
        if (writer.open() && writer.write(QByteArray(200 * 1024, 'x')))
            ::kill(::getpid(), SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFSIGNALED(status))
        return {};
    QStringList after = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : before)
        after.removeOne(name);
    return after.size() == 1 ? after.first() : QString();
}

} // namespace

class TestFileWriter : public QObject {
    Q_OBJECT

private slots:
    void replacesTheFileWhole() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.txt"));
        QVERIFY(WriteFileAtomically(path, "old").ok);
        const FileWriteResult result = WriteFileAtomically(path, "new text");
        QVERIFY(result.ok);
        QCOMPARE(readAll(path), QByteArray("new text"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.txt")});
    }

    // The new file does not fit on the disk: an old file stays as it was, no temporary file is left
    // behind, and the failure names the file and the system's reason.
    void fullDiskKeepsTheOldFile_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("existing");
        QTest::newRow("small, replacing a file") << 16 * 1024 << true;
        QTest::newRow("large, replacing a file") << 400 * 1024 << true;
        QTest::newRow("small, new file") << 16 * 1024 << false;
        QTest::newRow("large, new file") << 400 * 1024 << false;
    }
    void fullDiskKeepsTheOldFile() {
        QFETCH(int, size);
        QFETCH(bool, existing);
        ScratchMount disk = ScratchMount::tmpfs(64);
        if (!disk.ok())
            QSKIP(qPrintable(disk.whyNot()));
        const QString path = disk.filePath(QStringLiteral("settings.ini"));
        if (existing)
            QVERIFY(WriteFileAtomically(path, QByteArray(300, 'a')).ok);
        // Fill the disk but for a few kilobytes: 300 bytes of old file and 52 KiB of other files.
        QFile filler(disk.filePath(QStringLiteral("filler")));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        QCOMPARE(filler.write(QByteArray(52 * 1024, 'x')), qint64(52 * 1024));
        QVERIFY(filler.flush());
        filler.close();

        const FileWriteResult result = WriteFileAtomically(path, QByteArray(size, 'b'));
        QVERIFY(!result.ok);
        QCOMPARE(result.errorText,
                 QStringLiteral("파일을 쓸 수 없습니다: %1\nNo space left on device").arg(path));
        QCOMPARE(readAll(path), existing ? QByteArray(300, 'a') : QByteArray("<missing>"));
        QStringList left = QDir(disk.path()).entryList(QDir::Files | QDir::Hidden);
        left.sort();
        const QStringList expected =
            existing ? QStringList{QStringLiteral("filler"), QStringLiteral("settings.ini")}
                     : QStringList{QStringLiteral("filler")};
        QCOMPARE(left, expected);
    }

    // A folder that refuses new files while its old file may be written (an installed program's
    // folder): the old file is not written over, and the reason is given.
    void folderRefusingTheNewFileKeepsTheOldFile() {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("program"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("program")));
        const QString path = folder + QStringLiteral("/backup.tagdb");
        QVERIFY(WriteFileAtomically(path, "the previous file").ok);
        const auto everyone = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther |
                              QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
        QVERIFY(QFile::setPermissions(dir.path(), everyone | QFileDevice::WriteOwner));
        QVERIFY(QFile::setPermissions(folder, everyone));
        QVERIFY(QFile::setPermissions(path, everyone | QFileDevice::WriteOwner | QFileDevice::WriteGroup |
                                                QFileDevice::WriteOther));
        const int code = RunUnprivileged([&] {
            if (QFile(folder + QStringLiteral("/probe")).open(QIODevice::WriteOnly))
                return 3; // the folder is writable after all: nothing would be shown
            const FileWriteResult result = WriteFileAtomically(path, "the new file, longer than the old");
            if (result.ok)
                return 1;
            return result.errorText == cannotOpen(path, QStringLiteral("Permission denied")) ? 0 : 2;
        });
        QFile::setPermissions(folder, everyone | QFileDevice::WriteOwner);
        QCOMPARE(code, 0);
        QCOMPARE(readAll(path), QByteArray("the previous file"));
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("backup.tagdb")});
    }

    // A file its owner made read-only is not replaced, though its folder would allow it.
    void readOnlyFileIsNotReplaced() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kept.txt"));
        QVERIFY(WriteFileAtomically(path, "kept").ok);
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                QFileDevice::ReadOther));
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                      QFileDevice::WriteOther | QFileDevice::ExeOther));
        const int code = RunUnprivileged([&] {
            const FileWriteResult result = WriteFileAtomically(path, "new");
            return result.ok                                                                   ? 1
                   : result.errorText == cannotOpen(path, QStringLiteral("Permission denied")) ? 0
                                                                                               : 2;
        });
        QCOMPARE(code, 0);
        QCOMPARE(readAll(path), QByteArray("kept"));
    }

    void replacedFileKeepsItsPermissions() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.txt"));
        QVERIFY(WriteFileAtomically(path, "old").ok);
        const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
        QVERIFY(QFile::setPermissions(path, mode));
        QVERIFY(WriteFileAtomically(path, "new").ok);
        QCOMPARE(readAll(path), QByteArray("new"));
        QCOMPARE(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), mode);
    }

    void newFileTakesTheUmask() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("new.txt"));
        const mode_t old = ::umask(027);
        const FileWriteResult result = WriteFileAtomically(path, "x");
        ::umask(old);
        QVERIFY(result.ok);
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, mode_t(0640));
    }

    // A link keeps pointing at the file, which takes the new bytes.
    void linkIsFollowed() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("real.txt"));
        const QString link = dir.filePath(QStringLiteral("link.txt"));
        QVERIFY(WriteFileAtomically(file, "old").ok);
        QVERIFY(QFile::link(file, link));
        QVERIFY(WriteFileAtomically(link, "new").ok);
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readAll(file), QByteArray("new"));
    }

    void folderInThePlaceOfTheFileFails() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("taken"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("taken")));
        const FileWriteResult result = WriteFileAtomically(path, "x");
        QVERIFY(!result.ok);
        QCOMPARE(result.errorText, cannotOpen(path, QStringLiteral("Is a directory")));
        QVERIFY(QFileInfo(path).isDir());
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("taken")});
    }

    void unwritableFolderFails() {
        ScratchMount folder = ScratchMount::readOnly();
        if (!folder.ok())
            QSKIP(qPrintable(folder.whyNot()));
        const QString path = folder.filePath(QStringLiteral("new.txt"));
        const FileWriteResult result = WriteFileAtomically(path, "x");
        QVERIFY(!result.ok);
        QCOMPARE(result.errorText, cannotOpen(path, QStringLiteral("Read-only file system")));
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("new.txt"))));
    }

    void failedWriteIsNeverCommitted() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.txt"));
        QVERIFY(WriteFileAtomically(path, "old").ok);
        FileWriter writer(path);
        // Not opened: every write fails, and commit refuses.
        QVERIFY(!writer.write("abc"));
        QVERIFY(!writer.commit());
        QVERIFY(!writer.result().ok);
        QCOMPARE(readAll(path), QByteArray("old"));
    }

    // A write killed half-way leaves its temporary file, as large as what it had written. It is
    // removed once nobody has written to it for a minute, and the old file stays as it was.
    void leftoverOfAKilledWriteIsRemovedOnceAbandoned() {
        QTemporaryDir dir;
        const QString backup = dir.filePath(QStringLiteral("backup.tagdb"));
        QVERIFY(WriteFileAtomically(backup, "previous").ok);
        const QString left = leftoverOfAKilledWrite(dir.path());
        QVERIFY(!left.isEmpty());
        QCOMPARE(QFileInfo(dir.filePath(left)).size(), 200 * 1024);
        // Just written: it may be a write of another copy of the program, still under way.
        QCOMPARE(RemoveAbandonedTemporaryFiles(dir.path()), 0);
        QVERIFY(QFileInfo::exists(dir.filePath(left)));
        QVERIFY(age(dir.filePath(left), 90));
        QCOMPARE(RemoveAbandonedTemporaryFiles(dir.path()), 1);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("backup.tagdb")});
        QCOMPARE(readAll(backup), QByteArray("previous"));
    }

    // Only the writer's own names, only plain files, only once untouched for more than a minute.
    void onlyAbandonedTemporaryFilesAreRemoved_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<bool>("removed");
        const QString tmp = QStringLiteral(".quotarium-k3x9q0abzz.tmp");
        QTest::newRow("two minutes old") << tmp << u"file"_qs << 120 << true;
        QTest::newRow("a day old, digits") << u".quotarium-0123456789.tmp"_qs << u"file"_qs << 86400 << true;
        QTest::newRow("ten seconds old") << tmp << u"file"_qs << 10 << false;
        QTest::newRow("a folder of that name") << tmp << u"folder"_qs << 120 << false;
        QTest::newRow("a link of that name") << tmp << u"link"_qs << 120 << false;
        QTest::newRow("capital letters") << u".quotarium-K3X9Q0ABZZ.tmp"_qs << u"file"_qs << 120 << false;
        QTest::newRow("nine letters") << u".quotarium-k3x9q0abz.tmp"_qs << u"file"_qs << 120 << false;
        QTest::newRow("eleven letters") << u".quotarium-k3x9q0abzzz.tmp"_qs << u"file"_qs << 120 << false;
        QTest::newRow("not hidden") << u"quotarium-k3x9q0abzz.tmp"_qs << u"file"_qs << 120 << false;
        QTest::newRow("another ending") << u".quotarium-k3x9q0abzz.tmp~"_qs << u"file"_qs << 120 << false;
        QTest::newRow("another program's") << u".kate-k3x9q0abzz.tmp"_qs << u"file"_qs << 120 << false;
        QTest::newRow("the user's file") << u"quotarium_20240101.tagdb"_qs << u"file"_qs << 120 << false;
    }
    void onlyAbandonedTemporaryFilesAreRemoved() {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(int, ageSeconds);
        QFETCH(bool, removed);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        // A link's target lies outside the folder that is cleaned.
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath(QStringLiteral("target"));
        QVERIFY(WriteFileAtomically(target, "kept").ok);
        QVERIFY(age(target, ageSeconds));
        if (kind == u"folder")
            QVERIFY(QDir(dir.path()).mkdir(name));
        else if (kind == u"link")
            QVERIFY(QFile::link(target, path));
        else
            QVERIFY(WriteFileAtomically(path, "left").ok);
        QVERIFY(age(path, ageSeconds));

        QCOMPARE(RemoveAbandonedTemporaryFiles(dir.path()), removed ? 1 : 0);
        QCOMPARE(QFileInfo(path).exists() || QFileInfo(path).isSymLink(), !removed);
        QCOMPARE(readAll(target), QByteArray("kept"));
    }
};

QTEST_GUILESS_MAIN(TestFileWriter)
#include "test_filewriter.moc"
