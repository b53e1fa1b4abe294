#include "app/util/FileWriter.h"
#include "support/ScratchMount.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quotarium;

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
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

    // The buffer of a large write does not fit on the disk: the old file stays as it was, no
    // temporary file is left behind, and the failure names the file.
    void fullDiskKeepsTheOldFile_data() {
        QTest::addColumn<int>("size");
        QTest::newRow("fits the buffer, fails at flush") << 12 * 1024;
        QTest::newRow("fails during write") << 400 * 1024;
    }
    void fullDiskKeepsTheOldFile() {
        QFETCH(int, size);
        ScratchMount disk = ScratchMount::tmpfs(64);
        if (!disk.ok())
            QSKIP(qPrintable(disk.whyNot()));
        const QString path = disk.filePath(QStringLiteral("settings.ini"));
        QVERIFY(WriteFileAtomically(path, QByteArray(300, 'a')).ok);
        // Fill the disk but for a few kilobytes: 300 bytes of old file and 52 KiB of other files.
        QFile filler(disk.filePath(QStringLiteral("filler")));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        QCOMPARE(filler.write(QByteArray(52 * 1024, 'x')), qint64(52 * 1024));
        QVERIFY(filler.flush());
        filler.close();

        const FileWriteResult result = WriteFileAtomically(path, QByteArray(size, 'b'));
        QVERIFY(!result.ok);
        QVERIFY2(result.errorText.contains(QStringLiteral("settings.ini")), qPrintable(result.errorText));
        QCOMPARE(readAll(path), QByteArray(300, 'a'));
        QStringList left = QDir(disk.path()).entryList(QDir::Files);
        left.sort();
        QCOMPARE(left, (QStringList{QStringLiteral("filler"), QStringLiteral("settings.ini")}));
    }

    void unwritableFolderFails() {
        ScratchMount folder = ScratchMount::readOnly();
        if (!folder.ok())
            QSKIP(qPrintable(folder.whyNot()));
        const FileWriteResult result = WriteFileAtomically(folder.filePath(QStringLiteral("new.txt")), "x");
        QVERIFY(!result.ok);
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
};

QTEST_GUILESS_MAIN(TestFileWriter)
#include "test_filewriter.moc"
