/*
 * Checks the file readers against real files, folders, devices and pipes: on success the bytes
 * must come back whole, on refusal there must be no bytes and an error text with the path and the
 * reason. make() creates the thing to be read, and addKinds() pairs each kind with the reason
 * expected, so that the plain reader, the reader in pieces and the text import answer to one
 * table. The other tests cover the size limit for other programs' files and a file without read
 * permission. No state is shared: each test function works in temporary folders of its own.
 */
#include "app/util/FileReader.h"
#include "import/TextImportFile.h"
#include "support/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace quotarium;

namespace {

// What stands at the path a test hands to a reader.
enum class Kind { Folder, Device, LinkToDevice, NamedPipe, Missing };

// Makes a thing of that kind in the folder and gives its path.
QString make(const QTemporaryDir& dir, Kind kind) {
    switch (kind) {
    case Kind::Folder:
        QDir(dir.path()).mkdir(QStringLiteral("folder.txt"));
        return dir.filePath(QStringLiteral("folder.txt"));
    case Kind::Device:
        return QStringLiteral("/dev/zero");
    // The link has an ordinary name, but opening it leads to the device. The expected reason is
    // therefore the device's own, and a check of the name or of the link itself would not be
    // enough.
    case Kind::LinkToDevice:
        QFile::link(QStringLiteral("/dev/zero"), dir.filePath(QStringLiteral("zero.txt")));
        return dir.filePath(QStringLiteral("zero.txt"));
    case Kind::NamedPipe: {
        // mkfifo() takes the path in the file system's encoding, hence encodeName(). Mode 0600
        // lets the owner open the pipe, so a refusal comes from its kind and not from its
        // permissions.
        const QString path = dir.filePath(QStringLiteral("pipe.txt"));
        ::mkfifo(QFile::encodeName(path).constData(), 0600);
        return path;
    }
    // Nothing is created: the temporary folder is new, so the name cannot exist in it.
    case Kind::Missing:
        return dir.filePath(QStringLiteral("없음.txt"));
    }
    return {};
}

// Fills the table for whichever test's _data slot calls it. The tests fetch the columns by the
// names "kind" and "reason", so a column renamed here must be renamed in their QFETCH lines too.
void addKinds() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder") << Kind::Folder << QStringLiteral("Is a directory");
    QTest::newRow("endless device") << Kind::Device << QStringLiteral("Not a regular file");
    QTest::newRow("link to an endless device") << Kind::LinkToDevice << QStringLiteral("Not a regular file");
    // Opening a pipe for reading would wait for a writer for good.
    QTest::newRow("named pipe") << Kind::NamedPipe << QStringLiteral("Not a regular file");
    QTest::newRow("missing") << Kind::Missing << QStringLiteral("No such file or directory");
}

} // namespace

class TestFileReader : public QObject {
    Q_OBJECT

private slots:
    // Three sizes around the piece size of 1 MiB: nothing, less than one piece, and five pieces
    // with 7 bytes over, so that the last piece is a short one.
    void readsARegularFileWhole_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QByteArray every;
        for (int i = 0; i < 256; ++i)
            every += char(i);
        QTest::newRow("every byte value, NUL included") << every;
        QByteArray large(5 * 1024 * 1024 + 7, '\0');
        // The pattern repeats every 251 bytes, which does not divide 1 MiB, so the pieces differ
        // from each other and a swapped or repeated piece would show in the comparison.
        for (qsizetype i = 0; i < large.size(); ++i)
            large[i] = char(i * 31 % 251);
        QTest::newRow("five megabytes") << large;
    }
    void readsARegularFileWhole() {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("파일.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
        // Closing writes out what QFile still buffers. The reader opens the path anew and could
        // otherwise find a shorter file.
        file.close();
        const FileReadResult read = ReadRegularFile(path);
        QVERIFY2(read.ok, qPrintable(read.errorText));
        QCOMPARE(read.bytes, bytes);
        QVERIFY(read.errorText.isEmpty());

        QByteArray pieces;
        int count = 0;
        const FileReadResult inPieces = ReadRegularFileInPieces(path, [&](QByteArrayView piece) {
            // The piece is a view that owns no bytes, so they are copied out during the call.
            pieces += piece;
            ++count;
        });
        QVERIFY(inPieces.ok);
        QCOMPARE(pieces, bytes);
        // The size divided by 1 MiB, rounded up: 0 bytes give 0 calls, 256 bytes give 1, and 5 MiB
        // + 7 give 6. An empty file must thus succeed without a call.
        QCOMPARE(count, int((bytes.size() + 1024 * 1024 - 1) / (1024 * 1024)));
    }

    // Refused at once, with the file's name and the system's words, and nothing read.
    void refusesWhatIsNotARegularFile_data() { addKinds(); }
    void refusesWhatIsNotARegularFile() {
        QFETCH(Kind, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = make(dir, kind);
        const FileReadResult read = ReadRegularFile(path);
        QVERIFY(!read.ok);
        QVERIFY(read.bytes.isEmpty());
        // arg() with both texts at once fills %1 and %2 in one pass, so a percent sign inside the
        // path would not be taken for a place to fill.
        QCOMPARE(read.errorText, QStringLiteral("파일을 열 수 없습니다: %1\n%2").arg(path, reason));
        bool taken = false;
        const FileReadResult inPieces = ReadRegularFileInPieces(path, [&](QByteArrayView) { taken = true; });
        QVERIFY(!inPieces.ok);
        QVERIFY(!taken);
        QCOMPARE(inPieces.errorText, read.errorText);
    }

    // The text import takes its file through the same reader.
    void textImportRefusesWhatIsNotARegularFile_data() { addKinds(); }
    void textImportRefusesWhatIsNotARegularFile() {
        QFETCH(Kind, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = make(dir, kind);
        const TextImportFileResult read = ReadTextImportFile(path);
        QVERIFY(!read.ok);
        QVERIFY(read.lines.isEmpty());
        QCOMPARE(read.errorText, QStringLiteral("파일을 열 수 없습니다: %1\n%2").arg(path, reason));
    }

    // Another program's file larger than the limit is refused with its name and size before a byte is
    // read (a sparse file: its size costs no disk). Below the limit it is read as any file.
    void otherProgramsFileOverTheLimit() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("My Clippings.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One byte over is the smallest size to be refused. The message expected below calls it
        // 513 MB against a limit of 512 MB, so the size has to be rounded up; rounded to the
        // nearest it would read as equal to the limit.
        QVERIFY(file.resize(OtherProgramFileLimit + 1));
        file.close();
        const FileReadResult read = ReadOtherProgramFile(path);
        QVERIFY(!read.ok);
        QVERIFY(read.bytes.isEmpty());
        QCOMPARE(read.errorText, QStringLiteral("파일이 너무 커서 읽지 않습니다: %1\n파일은 513 MB이고, 다른 "
                                                "프로그램의 파일은 512 MB까지 읽습니다.")
                                     .arg(path));

        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write("=========="), 10);
        file.close();
        const FileReadResult small = ReadOtherProgramFile(path);
        QVERIFY2(small.ok, qPrintable(small.errorText));
        QCOMPARE(small.bytes, QByteArray("=========="));
        // The limit comes on top of the check of the kind and does not replace it: a pipe must get
        // the same refusal here as from ReadRegularFile().
        QTemporaryDir other;
        QCOMPARE(ReadOtherProgramFile(make(other, Kind::NamedPipe)).errorText,
                 QStringLiteral("파일을 열 수 없습니다: %1\nNot a regular file")
                     .arg(other.filePath(QStringLiteral("pipe.txt"))));
    }

    void unreadableFileGivesTheSystemsReason() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("closed.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write("secret") == 6);
        file.close();
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        // Another user needs the execute bit on the folder to reach the file in it. Without it the
        // same "Permission denied" would come from the folder, and the file's own permissions
        // would go untested.
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                                      QFileDevice::ExeOther));
        // A superuser reads a file whatever its permission bits, so the test depends on the lambda
        // running without those rights. The number tells the outcomes apart: 0 for the expected
        // refusal, 1 if the file was read, 2 for another error text.
        const int code = RunUnprivileged([&] {
            const FileReadResult read = ReadRegularFile(path);
            if (read.ok)
                return 1;
            return read.errorText == QStringLiteral("파일을 열 수 없습니다: %1\nPermission denied").arg(path)
                       ? 0
                       : 2;
        });
        QCOMPARE(code, 0);
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestFileReader)
#include "test_filereader.moc"
