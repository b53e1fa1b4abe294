/*
 * Runs the import of an older Quotarium data file, and of one made-up format, against a store with
 * a real database file and a fake screen that answers the dialogs and logs what a user would see.
 * The fixture builds the store and the old file first; a test then queues the answer to the
 * question, may swap the file or the dialog callback, and calls run(). Results are read back from
 * the database file, the screen's log and the store's display lists. The log keeps the order of
 * events, so several checks compare its first or last entries.
 */
#include "commands/Importers.h"
#include "commands/OldDataImport.h"
#include "store/CardStore.h"
#include "support/FakeScreen.h"
#include "support/StoreFixture.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <memory>
#include <sys/stat.h>

using namespace quotarium;

namespace {
using Cards = QList<std::pair<QString, QString>>;

const QString Ask = u"ask:확인:Quotarium V1의 자료를 지금 불러와서 입력하시겠습니까?"_qs;
const QString InsertFailed = u"Error : 인용구를 저장할 수 없습니다!"_qs;
const QString SourceFailed = u"Error : 출처를 저장할 수 없습니다!"_qs;

// Four records over five text lines: the second has a line break inside its quotation, and the
// blank line is a record of its own, with empty quotation and source. Source A comes twice, so the
// source list gains just B and the empty one. The leading bytes are the UTF-8 byte order mark,
// which must not end up in a card.
const QByteArray FirstVersionFile("\xEF\xBB\xBF"
                                  "<i><s>A</s><c>one</c></i>\r\n"
                                  "<i><s>B</s><c>two\r\nlines</c></i>\r\n"
                                  "\r\n"
                                  "<i><s>A</s><c>it's</c></i>\r\n");
const Cards FirstVersionCards{
    {u"one"_qs, u"A"_qs}, {u"two\r\nlines"_qs, u"B"_qs}, {QString(), QString()}, {u"it's"_qs, u"A"_qs}};

// Starts with one stored card and the source A, so that a test can tell what the import adds from
// what was there before.
struct Fixture : StoreFixture {
    FakeScreen screen;
    ProgramPaths paths;
    std::unique_ptr<OldDataImport> import;
    QString oldFile;

    explicit Fixture(const QByteArray& content = FirstVersionFile, const QList<QByteArray>& setup = {}) {
        paths = ProgramPaths::fromProgramDir(dir.path());
        oldFile = dir.filePath(u"quotarium.tagdb"_qs);
        QFile file(oldFile);
        // The import stays null if the store does not open or the old file is not written in full,
        // so QVERIFY(f.import) tells whether the set-up worked. The local QFile hides the
        // inherited member of the same name; it is flushed and closed when the constructor
        // returns, before run() can read the file.
        if (open({{u"기존"_qs, u"A"_qs}}, {u"A"_qs}, setup) && file.open(QIODevice::WriteOnly) &&
            file.write(content) == content.size()) {
            import = std::make_unique<OldDataImport>(*store, screen, paths);
            // The path is looked up when the dialog opens, so a test may change oldFile after
            // construction. The lambda holds this, so a Fixture must stay where it was built.
            screen.onOpenFileName = [this](const QString&, const QString&) { return oldFile; };
        }
    }
    // Read from the database file, not from the store's lists, so cards count as added even when
    // no refresh followed. The first card is the one the constructor put in.
    Cards added() const { return ReadCards(file).mid(1); }
};
} // namespace

class TestOldDataImport : public QObject {
    Q_OBJECT
private slots:
    void importsEveryRecordAndReports();
    void stopsBeforeImportingUnlessAsked_data();
    void stopsBeforeImportingUnlessAsked();
    void failedInsertStopsAndKeepsTheCardsBefore();
    void failedSourceIsReportedAndSkipped();
    void unreadableFileImportsNothing();
    void refusesWhatIsNotARegularFile_data();
    void refusesWhatIsNotARegularFile();
    void nulInABackupKeepsTheCardsAfterIt();
    void anyImporterRowRunsThroughTheSameCommand_data();
    void anyImporterRowRunsThroughTheSameCommand();
    void menuItemFindsItsImporter();
};

void TestOldDataImport::importsEveryRecordAndReports() {
    Fixture f;
    QVERIFY(f.import);
    f.screen.alwaysOnTop = true;
    f.screen.answers.enqueue(true);
    f.import->run();
    QCOMPARE(f.added(), FirstVersionCards);
    // Each source once, the ones listed before included.
    QCOMPARE(ReadSourceList(f.file), (QStringList{u"A"_qs, u"B"_qs, QString()}));
    QCOMPARE(f.screen.log.mid(0, 3),
             (QStringList{u"ontop:off"_qs,
                          u"openDialog:"_qs + f.paths.dataDir +
                              u":Quotarium V1|quotarium.tagdb\nQuotarium 백업|*.tagdb"_qs,
                          Ask}));
    QVERIFY(f.screen.cardPageSelected);
    // The records are counted, not the lines; the last card stored showed before the end.
    QCOMPARE(f.screen.log.mid(f.screen.log.size() - 3),
             (QStringList{u"status:it's / A"_qs, u"message:4개 인용구를 불러왔습니다."_qs,
                          u"status:4개 인용구를 불러왔습니다."_qs}));
    // The first report already carries the number of records, so the file has been read through by
    // then; the last one sets the progress back to zero.
    QCOMPARE(f.screen.progress.first(), (std::pair<qint64, qint64>(4, 4)));
    QCOMPARE(f.screen.progress.last(), (std::pair<qint64, qint64>(0, 0)));
    // The lists were refreshed.
    QCOMPARE(f.store->displaySet().contents().rowCount(), 5);
    // A, B and the empty source of the blank record.
    QCOMPARE(f.store->displaySet().sources().rowCount(), 3);
}

void TestOldDataImport::stopsBeforeImportingUnlessAsked_data() {
    QTest::addColumn<bool>("choose");
    // Beginnings of the expected log entries, since the dialog's entry goes on with a folder and a
    // filter.
    QTest::addColumn<QStringList>("log");
    QTest::newRow("dialog cancelled") << false << QStringList{u"openDialog"_qs};
    QTest::newRow("answered No") << true << QStringList{u"openDialog"_qs, Ask};
}

void TestOldDataImport::stopsBeforeImportingUnlessAsked() {
    QFETCH(bool, choose);
    QFETCH(QStringList, log);
    Fixture f;
    // Without a callback the fake dialog yields no file, as if the user had cancelled it.
    if (!choose)
        f.screen.onOpenFileName = {};
    // Queued in both rows, but the cancelled one must end before the question: its log holds the
    // dialog alone.
    f.screen.answers.enqueue(false);
    f.import->run();
    QVERIFY(f.added().isEmpty());
    QCOMPARE(f.screen.log.size(), log.size());
    for (int i = 0; i < log.size(); ++i)
        QVERIFY(f.screen.log[i].startsWith(log[i]));
}

// The trigger refuses the fourth record with ROLLBACK, which undoes the whole open transaction.
// The three cards before it survive because they were committed by then; with one transaction
// around the whole import they would be lost too.
void TestOldDataImport::failedInsertStopsAndKeepsTheCardsBefore() {
    Fixture f(FirstVersionFile,
              {"CREATE TRIGGER refuse BEFORE INSERT ON contents WHEN NEW.citation = 'it''s' "
               "BEGIN SELECT RAISE(ROLLBACK, 'refused'); END"});
    f.screen.answers.enqueue(true);
    f.import->run();
    QCOMPARE(f.added(), FirstVersionCards.first(3));
    QCOMPARE(f.screen.entries(u"message:"_qs), QStringList{InsertFailed});
    QCOMPARE(f.screen.log.last(), u"status:"_qs + InsertFailed);
    // The lists were not refreshed: the new cards show only at the next refresh.
    QCOMPARE(f.store->displaySet().contents().rowCount(), 1);
    f.store->RefreshLists();
    // The card from the set-up and the three imported before the failure.
    QCOMPARE(f.store->displaySet().contents().rowCount(), 4);
}

// ABORT undoes just the refused statement. The card of source B is stored all the same and counted
// among the four; B is merely absent from the source list, and the import goes on to its normal
// end.
void TestOldDataImport::failedSourceIsReportedAndSkipped() {
    Fixture f(FirstVersionFile, {"CREATE TRIGGER refuse BEFORE INSERT ON sources WHEN NEW.source = 'B' "
                                 "BEGIN SELECT RAISE(ABORT, 'refused'); END"});
    f.screen.answers.enqueue(true);
    f.import->run();
    QCOMPARE(f.added(), FirstVersionCards);
    QCOMPARE(ReadSourceList(f.file), (QStringList{u"A"_qs, QString()}));
    QCOMPARE(f.screen.entries(u"message:"_qs), (QStringList{SourceFailed, u"4개 인용구를 불러왔습니다."_qs}));
    QVERIFY(f.screen.log.contains(u"status:"_qs + SourceFailed));
}

void TestOldDataImport::unreadableFileImportsNothing() {
    Fixture f;
    // Names a file that was never created. The question is answered with yes, so a refusal cannot
    // be why nothing gets imported.
    f.oldFile = f.dir.filePath(u"missing.tagdb"_qs);
    f.screen.answers.enqueue(true);
    f.import->run();
    QVERIFY(f.added().isEmpty());
    QCOMPARE(f.screen.entries(u"error:"_qs).size(), 1);
    QVERIFY(f.screen.entries(u"error:"_qs).first().contains(u"missing.tagdb"_qs));
    QVERIFY(f.screen.entries(u"message:"_qs).isEmpty());
}

void TestOldDataImport::refusesWhatIsNotARegularFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder") << u"folder"_qs << u"Is a directory"_qs;
    QTest::newRow("endless device") << u"device"_qs << u"Not a regular file"_qs;
    QTest::newRow("named pipe") << u"pipe"_qs << u"Not a regular file"_qs;
}

void TestOldDataImport::refusesWhatIsNotARegularFile() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    Fixture f;
    if (kind == u"device") {
        f.oldFile = u"/dev/zero"_qs;
    } else {
        // The name has the expected extension, so the refusal has to come from the kind of the
        // file.
        f.oldFile = f.dir.filePath(u"chosen.tagdb"_qs);
        if (kind == u"folder")
            QVERIFY(QDir().mkdir(f.oldFile));
        else
            QCOMPARE(::mkfifo(QFile::encodeName(f.oldFile).constData(), 0600), 0);
    }
    f.screen.answers.enqueue(true);
    // Returns at once: nothing waits for a writer of the pipe or reads the device without end.
    f.import->run();
    QVERIFY(f.added().isEmpty());
    QCOMPARE(f.screen.entries(u"error:"_qs),
             QStringList{u"파일을 열 수 없습니다: "_qs + f.oldFile + u"\n"_qs + reason});
    QVERIFY(f.screen.entries(u"message:"_qs).isEmpty());
}

// A backup written while a card held U+0000 (before the writer dropped it) gives back that card and
// every card after it.
void TestOldDataImport::nulInABackupKeepsTheCardsAfterIt() {
    // An array with an explicit length, because a QByteArray made from a plain pointer would stop
    // at the first NUL. The 1 taken off is the terminator the compiler adds.
    static const char bytes[] = "\xEF\xBB\xBF<i><s>A</s><c>one</c></i>\r\n"
                                "<i><s>B</s><c>t\0w\0o</c></i>\r\n"
                                "<i><s>C</s><c>three</c></i>\r\n";
    Fixture f(QByteArray(bytes, sizeof bytes - 1));
    f.screen.answers.enqueue(true);
    f.import->run();
    QCOMPARE(f.added(), (Cards{{u"one"_qs, u"A"_qs}, {u"two"_qs, u"B"_qs}, {u"three"_qs, u"C"_qs}}));
    QCOMPARE(f.screen.entries(u"message:"_qs), QStringList{u"3개 인용구를 불러왔습니다."_qs});
}

namespace {
// A reader of another format: every line of the file is a card of the source "L"; a file named
// "bad" cannot be read.
bool ReadLines(const QString& path, QList<Card>& cards, QString& errorText) {
    // Decided by the name before anything is opened, so the unreadable row needs no file on disk.
    if (path.endsWith(u"bad"_qs)) {
        errorText = u"Cannot open file \""_qs + path + u"\". broken"_qs;
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        errorText = file.errorString();
        return false;
    }
    // Text that ends in a newline splits into one part more: "x\ny\n" gives "x", "y" and an empty
    // part, which must not become a third card.
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.isEmpty())
            cards.append({.citation = QString::fromUtf8(line), .source = u"L"_qs});
    return true;
}
// This row is handed straight to ImportCommand, so it need not be among those FindImporter()
// knows.
const Importer LineImporter{u"mmLines",          u"줄 파일", u"Lines|*.txt",
                            u"줄마다 넣을까요?", &ReadLines, LongRuns::Kind::Restore};
} // namespace

// The generic command takes everything that sets an importer apart from its row: the filter, the
// question and the reader; the rest (progress, count, sources, refresh) is the same for all.
void TestOldDataImport::anyImporterRowRunsThroughTheSameCommand_data() {
    QTest::addColumn<QString>("name");
    // An empty list marks the row where reading fails and an error is expected instead.
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("read") << u"lines.txt"_qs << QStringList{u"2개 인용구를 불러왔습니다."_qs};
    QTest::newRow("unreadable") << u"bad"_qs << QStringList{};
}

void TestOldDataImport::anyImporterRowRunsThroughTheSameCommand() {
    QFETCH(QString, name);
    QFETCH(QStringList, messages);
    Fixture f("x\ny\n");
    QVERIFY(f.import);
    f.oldFile = f.dir.filePath(name);
    if (name != u"bad")
        QVERIFY(QFile::copy(f.dir.filePath(u"quotarium.tagdb"_qs), f.oldFile));
    f.screen.alwaysOnTop = true;
    f.screen.answers.enqueue(true);
    // Shares the fixture's store and screen; the fixture's own import is not run here.
    ImportCommand command(LineImporter, *f.store, f.screen, f.paths);
    command.run();
    QCOMPARE(f.screen.log.mid(0, 3),
             (QStringList{u"ontop:off"_qs, u"openDialog:"_qs + f.paths.dataDir + u":Lines|*.txt"_qs,
                          u"ask:확인:줄마다 넣을까요?"_qs}));
    QCOMPARE(f.screen.entries(u"message:"_qs), messages);
    if (messages.isEmpty()) {
        QCOMPARE(f.screen.entries(u"error:"_qs),
                 QStringList{u"Cannot open file \""_qs + f.oldFile + u"\". broken"_qs});
        QVERIFY(f.added().isEmpty());
    } else {
        QCOMPARE(f.added(), (Cards{{u"x"_qs, u"L"_qs}, {u"y"_qs, u"L"_qs}}));
        // Both cards name L, yet it is listed once.
        QCOMPARE(ReadSourceList(f.file), (QStringList{u"A"_qs, u"L"_qs}));
        QCOMPARE(f.store->displaySet().contents().rowCount(), 3);
    }
}

// The menu item of the restore finds the row the restore runs.
void TestOldDataImport::menuItemFindsItsImporter() {
    const Importer* row = FindImporter(u"mmLoadOldVersionData");
    QVERIFY(row);
    // Compares addresses: the menu and the command must share one row, not two equal copies.
    QCOMPARE(row, &OldDataImporter());
    QCOMPARE(row->caption.toString(), u"이전 버전 자료 가져오기"_qs);
    QVERIFY(!FindImporter(u"mmNoSuchImport"));
    Fixture f;
    QCOMPARE(&f.import->importer(), row);
}

QTEST_GUILESS_MAIN(TestOldDataImport)
#include "test_olddataimport.moc"
