/*
 * Runs backup, restore and the import of a backup file against a card store in a temporary folder,
 * with a fake screen that logs what the user would have seen. A Fixture sets up the database, the
 * paths and the BackupCommands object; a test then runs a command and compares the file's bytes,
 * the stored cards or the log. Answers and chosen file names must be given to the fake screen
 * before the command runs. Tests that bring cards back use a second Fixture, while the first stays
 * alive because the backup lies in its folder.
 */
#include "app/util/TextHelpers.h"
#include "backup/TaggedCardFile.h"
#include "commands/BackupCommands.h"
#include "commands/OldDataImport.h"
#include "commands/RestoreCommand.h"
#include "store/CardStore.h"
#include "support/FakeScreen.h"
#include "support/ScratchMount.h"
#include "support/StoreFixture.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <memory>

using namespace quotarium;

namespace {
using Cards = QList<std::pair<QString, QString>>;

// The constant carries the prefix under which the fake screen logs a message box. That prefix is 8
// characters long, so tests that compare with entries, which gives the bare texts, use mid(8).
const QString NoCards = u"message:자료가 없어서 Backup을 하지 않았습니다."_qs;
const QString AllCards = u"status:인용구 전체 목록입니다."_qs;

// A file that cannot be opened gives the same empty result as an empty file. Where the difference
// matters, a test has to look at the folder's list of files as well.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The QFile closes at the end of the function and so flushes its buffer, which lets the next
// reader see the bytes. Comparing the count catches a write that was cut short.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The three cards cover plain Korean text, a line break inside a quotation and a closing tag that
// has to be escaped. Several tests compare with the number of cards here, so a change in it
// reaches the table of older files too.
const Cards SomeCards{{u"사랑은 오래 참고"_qs, u"고린도전서"_qs},
                      {u"첫 줄\r\n둘째 줄"_qs, u"A"_qs},
                      {u"x < y </s>"_qs, u"it's"_qs}};
// Spelled out byte by byte and not made with AppendTaggedRecord, so that a mistake in the writer
// cannot hide in the expected value. It must be changed together with SomeCards.
const QByteArray SomeCardsFile("\xEF\xBB\xBF"
                               "<i><s>\xEA\xB3\xA0\xEB\xA6\xB0\xEB\x8F\x84\xEC\xA0\x84\xEC\x84\x9C</s><c>"
                               "\xEC\x82\xAC\xEB\x9E\x91\xEC\x9D\x80 \xEC\x98\xA4\xEB\x9E\x98 "
                               "\xEC\xB0\xB8\xEA\xB3\xA0</c></i>\r\n"
                               "<i><s>A</s><c>\xEC\xB2\xAB \xEC\xA4\x84\r\n\xEB\x91\x98\xEC\xA7\xB8 "
                               "\xEC\xA4\x84</c></i>\r\n"
                               "<i><s>it's</s><c>x < y <\\/s></c></i>\r\n");

// The BackupCommands object is given the store, the screen and the paths. It is declared after the
// members it uses, so it is destroyed before them, and the store in the base class goes last.
struct Fixture : StoreFixture {
    FakeScreen screen;
    ProgramPaths paths;
    std::unique_ptr<BackupCommands> backups;

    explicit Fixture(const Cards& cards = SomeCards, bool openStore = true) {
        paths = ProgramPaths::fromProgramDir(dir.path());
        // With openStore false the database is created and a store is made, but no connection is
        // opened; the comma expression only turns that call into a true condition. If the setup
        // fails, backups stays null, which is why some tests check it first.
        if (openStore ? open(cards) : (create(cards) && (makeStore(), true)))
            backups = std::make_unique<BackupCommands>(*store, screen, paths);
    }
    QString dated() const { return paths.dataDir + u"/quotarium_"_qs + DateStamp() + u".tagdb"_qs; }
    // The database lies in the same folder, and the filter keeps it out of the list.
    QStringList backupFiles() const {
        return QDir(paths.dataDir).entryList({u"*.tagdb"_qs}, QDir::Files, QDir::Name);
    }
    // "백업에서 복원하기" of the file at path, the question answered as told.
    bool restore(const QString& path, bool yes) {
        RestoreCommand command(*store, screen, *backups, paths);
        // The answer has to be waiting before restoreFile asks its question. When the file is
        // refused earlier, the answer is simply not used.
        screen.answers << yes;
        return command.restoreFile(path);
    }
};

// Texts longer than the editor's typing limits, as the importers store them: a Kindle title with its
// subtitle and authors, and a long highlight.
const QString LongSource = u"긴 제목: 부제가 붙은 책 (저자 하나, 저자 둘) "_qs + QString(59, u'a');
// The length is 3992 + 2 for CR LF + 5 for the last line, which makes 3999 units.
const QString LongCitation = QString(3992, u'인') + u"\r\n마지막 줄"_qs;
} // namespace

class TestBackupCommands : public QObject {
    Q_OBJECT
private slots:
    void saveNowWritesTheDatedFileAndReports();
    void saveNowShowsEverythingFirst();
    void saveNowWithoutCardsWritesNothing();
    void saveNowWithoutConnection();
    void secondBackupOfTheDayReplacesTheFirst();
    void saveAsName_data();
    void saveAsName();
    void saveAsCancelled();
    void failedWriteKeepsThePreviousFile_data();
    void failedWriteKeepsThePreviousFile();
    void progressCountsTheCards();
    void backupBeforeExit_data();
    void backupBeforeExit();
    void backupRestoredGivesTheSameCards();
    void olderFileWithMoreCardsIsKept_data();
    void olderFileWithMoreCardsIsKept();
    void cardHoldingNulComesBackWithTheCardsAfterIt();
    void longTextsComeBackWhole_data();
    void longTextsComeBackWhole();
    void restoreRefusesAFileWithoutAWholeRecord_data();
    void restoreRefusesAFileWithoutAWholeRecord();
    void restoreNamesTheDamagedRecordsItSkips();
    void restoreQuestion_data();
    void restoreQuestion();
};

void TestBackupCommands::saveNowWritesTheDatedFileAndReports() {
    Fixture f;
    QVERIFY(f.backups);
    f.backups->saveNow();
    QCOMPARE(readFile(f.dated()), SomeCardsFile);
    const QString report = u"자료를 "_qs + f.dated() + u" 이름으로 Backup 했습니다."_qs;
    // The order matters as much as the texts: the full list is shown first, and the report comes
    // after the file is written, once in the status line and once as a box.
    QCOMPARE(f.screen.log, (QStringList{AllCards, u"status:"_qs + report, u"message:"_qs + report}));
    QCOMPARE(f.backupFiles().size(), 1);
}

void TestBackupCommands::saveNowShowsEverythingFirst() {
    Fixture f;
    f.store->displaySet().contents().setFilter(u"%A%"_qs);
    f.store->displaySet().sources().setFilter(u"%x%"_qs);
    // The filters are set on the models directly, so the lists must be refreshed before they show
    // a part of the cards, as they would for a user in the middle of a search.
    f.store->RefreshLists();
    f.screen.search = u"A"_qs;
    f.screen.searchIsActive = true;
    f.backups->saveNow();
    QVERIFY(f.screen.search.isEmpty());
    QVERIFY(!f.screen.searchIsActive);
    QVERIFY(!f.store->displaySet().contents().isFiltered());
    QVERIFY(!f.store->displaySet().sources().isFiltered());
    // The row count shows that the list was filled again and not merely marked as unfiltered.
    QCOMPARE(f.store->displaySet().contents().rowCount(), SomeCards.size());
    QCOMPARE(readFile(f.dated()), SomeCardsFile);
}

void TestBackupCommands::saveNowWithoutCardsWritesNothing() {
    Fixture f(Cards{});
    // An older file of that name stays as it was.
    QVERIFY(writeFile(f.dated(), "old"));
    f.backups->saveNow();
    QCOMPARE(readFile(f.dated()), QByteArray("old"));
    // No report of a backup that was not made.
    QCOMPARE(f.screen.entries(u"message:"_qs), QStringList{NoCards.mid(8)});
    QVERIFY(f.screen.entries(u"status:"_qs).filter(u"Backup 했습니다"_qs).isEmpty());
    // The one entry is the reset of the progress display; with no cards there is no batch to
    // report.
    QCOMPARE(f.screen.progress, (QList<std::pair<qint64, qint64>>{{0, 0}}));
}

void TestBackupCommands::saveNowWithoutConnection() {
    // The cards are in the database file, but the store is not connected to it. The backup must
    // stop with a message and must not write an empty file as if there were no cards.
    Fixture f(SomeCards, false);
    QVERIFY(f.backups);
    f.backups->saveNow();
    QVERIFY(f.backupFiles().isEmpty());
    QCOMPARE(f.screen.entries(u"message:"_qs),
             QStringList{u"Error : 데이터베이스가 연결되지 않아 자료를 저장하지 않습니다!"_qs});
}

void TestBackupCommands::secondBackupOfTheDayReplacesTheFirst() {
    Fixture f;
    f.backups->saveNow();
    QVERIFY(f.store->InsertCard({.citation = u"넷째"_qs, .source = u"S"_qs}));
    f.backups->saveNow();
    // Four cards replace three, so the older file is not set aside. Only an older file with more
    // cards than the new one would be kept, as olderFileWithMoreCardsIsKept shows.
    QCOMPARE(f.backupFiles().size(), 1);
    QCOMPARE(readFile(f.dated()), SomeCardsFile + "<i><s>S</s><c>\xEB\x84\xB7\xEC\xA7\xB8</c></i>\r\n");
}

void TestBackupCommands::saveAsName_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::newRow("without extension") << u"mine"_qs << u"mine.tagdb"_qs;
    QTest::newRow("with extension") << u"mine.tagdb"_qs << u"mine.tagdb"_qs;
    QTest::newRow("capital extension") << u"MINE.TAGDB"_qs << u"MINE.TAGDB"_qs;
    // A name that has the extension somewhere inside is left as it is, in capitals or not. A name
    // without it gets it added at the end, so "a.txt" becomes "a.txt.tagdb".
    QTest::newRow("extension inside") << u"a.tagdb.bak"_qs << u"a.tagdb.bak"_qs;
    QTest::newRow("other extension") << u"a.txt"_qs << u"a.txt.tagdb"_qs;
}

void TestBackupCommands::saveAsName() {
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    Fixture f;
    // A folder other than the data folder, so that a backup written to the usual place by mistake
    // would not pass.
    const QString folder = f.dir.filePath(u"elsewhere"_qs);
    QVERIFY(QDir().mkpath(folder));
    f.screen.onSaveFileName = [&](const QString&, const QString&) { return folder + u'/' + chosen; };
    f.backups->saveAs();
    const QString path = folder + u'/' + written;
    QCOMPARE(readFile(path), SomeCardsFile);
    // Shows that the name with its extension is the one file written, with nothing left under the
    // name as it was typed.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{written});
    const QString report = u"자료를 "_qs + path + u" 이름으로 Backup 했습니다."_qs;
    QCOMPARE(f.screen.log, (QStringList{AllCards, u"saveDialog:"_qs + f.paths.dataDir + u":tagdb|*.tagdb"_qs,
                                        u"status:"_qs + report, u"message:"_qs + report}));
}

void TestBackupCommands::saveAsCancelled() {
    Fixture f;
    // No onSaveFileName is set, so the fake dialog gives back no name, as when the user cancels.
    // The log still begins with the full list, because the display is reset before the dialog
    // opens.
    f.backups->saveAs();
    QCOMPARE(f.screen.log,
             (QStringList{AllCards, u"saveDialog:"_qs + f.paths.dataDir + u":tagdb|*.tagdb"_qs}));
    QVERIFY(f.backupFiles().isEmpty());
}

void TestBackupCommands::failedWriteKeepsThePreviousFile_data() {
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("sentence");
    // The sentence tells at which step the backup failed. A full disk still lets a file be opened
    // and fails on writing, while a read-only folder or a path through a plain file fails on
    // opening.
    const QString cannotWrite = u"파일을 쓸 수 없습니다: "_qs;
    const QString cannotOpen = u"파일을 열 수 없습니다: "_qs;
    QTest::newRow("full disk") << u"full disk"_qs << u"No space left on device"_qs << cannotWrite;
    QTest::newRow("read-only folder") << u"read-only"_qs << u"Read-only file system"_qs << cannotOpen;
    QTest::newRow("parent is a file") << u"parent is a file"_qs << u"Not a directory"_qs << cannotOpen;
}

void TestBackupCommands::failedWriteKeepsThePreviousFile() {
    QFETCH(QString, place);
    QFETCH(QString, reason);
    QFETCH(QString, sentence);
    // Enough cards that the file outgrows the small disk.
    Cards cards;
    // Each quotation is 200 Korean characters of three bytes, so 300 cards make more than 180000
    // bytes.
    for (int i = 0; i < 300; ++i)
        cards.append({QString(200, QChar(u'가' + i)), u"S"_qs});
    Fixture f(cards);
    const QByteArray previous("\xEF\xBB\xBF<i><s>old</s><c>backup</c></i>\r\n");
    // Optional because one of the three places needs no mount. It is declared out here so that the
    // mount lasts until the checks at the end have read the file.
    std::optional<ScratchMount> mount;
    QString path;
    if (place == u"full disk") {
        mount.emplace(ScratchMount::tmpfs(48));
        if (!mount->ok())
            QSKIP(qPrintable(mount->whyNot()));
        path = mount->filePath(u"mine.tagdb"_qs);
        // The small older file still fits on the disk, so there is something to lose when the
        // larger backup fails.
        QVERIFY(writeFile(path, previous));
    } else if (place == u"read-only") {
        mount.emplace(ScratchMount::readOnly(
            [&](const QString& folder) { writeFile(folder + u"/mine.tagdb"_qs, previous); }));
        if (!mount->ok())
            QSKIP(qPrintable(mount->whyNot()));
        path = mount->filePath(u"mine.tagdb"_qs);
    } else {
        // A plain file stands where the path needs a folder, so opening fails with "Not a
        // directory" whatever rights the user has.
        QVERIFY(writeFile(f.dir.filePath(u"plain"_qs), "x"));
        path = f.dir.filePath(u"plain/mine.tagdb"_qs);
    }
    f.screen.onSaveFileName = [&](const QString&, const QString&) { return path; };
    f.backups->saveAs();
    // The box names the file and the system's reason.
    QCOMPARE(f.screen.entries(u"error:"_qs), QStringList{sentence + path + u'\n' + reason});
    QVERIFY(f.screen.entries(u"message:"_qs).isEmpty());
    // The error must be the last entry in the log, so no report of success can follow it.
    QVERIFY(f.screen.log.last().startsWith(u"error:"_qs));
    // The older backup must still be there byte for byte; a writer that emptied the old file
    // before writing the new one would fail here. Where the parent is a file there was no older
    // backup, and readFile gives empty bytes.
    QCOMPARE(readFile(path), place == u"parent is a file" ? QByteArray() : previous);
    // The progress display must be reset after a failure too, or the bar would stay where the
    // write stopped.
    QCOMPARE(f.screen.progress.last(), (std::pair<qint64, qint64>(0, 0)));
}

void TestBackupCommands::progressCountsTheCards() {
    Cards cards;
    for (int i = 0; i < 3000; ++i)
        cards.append({QString(100, QChar(u'가' + i % 100)), QString::number(i % 7)});
    Fixture f(cards);
    // The window handles its events after every batch of cards read.
    f.backups->setEventIntervalMs(0);
    int rounds = 0;
    f.screen.onProcessEvents = [&] { ++rounds; };
    f.backups->saveNow();
    // The cards are read 512 at a time: five full batches make 2560, and a sixth brings the
    // remaining 440 of the 3000. With the interval at 0, events are handled after each batch, so
    // the count does not depend on the machine's speed.
    QCOMPARE(rounds, 6);
    // These texts hold no line break, so the number of CR LF pairs equals the number of records.
    QCOMPARE(readFile(f.dated()).count("\r\n"), cards.size());
    QCOMPARE(f.screen.progress.last(), (std::pair<qint64, qint64>(0, 0)));
    // The loop stops one short of the end because the last entry is the reset to 0 of 0, checked
    // above.
    for (int i = 0; i + 1 < f.screen.progress.size(); ++i) {
        QCOMPARE(f.screen.progress[i].second, qint64(cards.size()));
        // The count grows by 512 a batch and is held to the number of cards: the sixth entry would
        // be 3072 and must read 3000.
        QCOMPARE(f.screen.progress[i].first, std::min<qint64>(512 * (i + 1), cards.size()));
    }
    QCOMPARE(rounds, f.screen.progress.size() - 1);
}

void TestBackupCommands::backupBeforeExit_data() {
    QTest::addColumn<bool>("autoBackup");
    QTest::addColumn<bool>("withCards");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<bool>("mayEnd");
    QTest::addColumn<QStringList>("messages");
    // The target is not writable here, yet the program may end without an error, which shows that
    // no backup is tried when the option is off.
    QTest::newRow("off") << false << true << false << true << QStringList();
    QTest::newRow("on") << true << true << true << true << QStringList();
    // Having no cards is no reason to keep the program open: the user is told, and the exit goes
    // on.
    QTest::newRow("on, no cards") << true << false << true << true << QStringList{NoCards.mid(8)};
    // A failed backup holds back the exit, so the user can act on the error before the program is
    // gone.
    QTest::newRow("on, not writable") << true << true << false << false << QStringList();
}

void TestBackupCommands::backupBeforeExit() {
    QFETCH(bool, autoBackup);
    QFETCH(bool, withCards);
    QFETCH(bool, writable);
    QFETCH(bool, mayEnd);
    QFETCH(QStringList, messages);
    Fixture f(withCards ? SomeCards : Cards{});
    if (!writable)
        QVERIFY(QDir().mkpath(f.dated())); // a folder where the file should go
    f.screen.search = u"A"_qs;
    QCOMPARE(f.backups->backupBeforeExit(autoBackup), mayEnd);
    QCOMPARE(f.screen.entries(u"message:"_qs), messages);
    QCOMPARE(f.screen.entries(u"error:"_qs).size(), autoBackup && !writable ? 1 : 0);
    // The search text serves as a probe: a backup clears it by showing everything first, so it is
    // still there exactly when no backup was asked for.
    QCOMPARE(f.screen.search.isEmpty(), autoBackup);
    // isFile and not exists, because in the rows that are not writable a folder may stand under
    // this name.
    QCOMPARE(QFileInfo(f.dated()).isFile(), autoBackup && withCards && writable);
    if (autoBackup && withCards && writable)
        QCOMPARE(readFile(f.dated()), SomeCardsFile);
}

void TestBackupCommands::backupRestoredGivesTheSameCards() {
    const Cards cards{{u"첫 줄\r\n둘째 줄\r\n셋째"_qs, u"A"_qs},
                      {u"lone\rCR and lone\nLF"_qs, u"B"_qs},
                      {u"<b>x</b> < y"_qs, u"it's"_qs},
                      {QString(), QString()},
                      {u"\r\n"_qs, u"A"_qs},
                      {u"😀"_qs, u"𝄞"_qs},
                      {u"a</c>b</i>c<c>"_qs, u"x</s>y<c>z"_qs},
                      {u"<\\/c>\r\n<i><s>"_qs, u"</i>"_qs}};
    Fixture f(cards);
    f.backups->saveNow();
    const QByteArray backup = readFile(f.dated());

    // A second database, empty at the start, so whatever cards it holds afterwards can have come
    // from the backup file alone.
    Fixture g(Cards{});
    OldDataImport import(*g.store, g.screen, g.paths);
    QVERIFY(import.importFile(f.dated()));
    QCOMPARE(ReadCards(g.file), cards);
    QCOMPARE(g.screen.entries(u"message:"_qs), QStringList{u"8개 인용구를 불러왔습니다."_qs});
    QCOMPARE(g.screen.log.last(), u"status:8개 인용구를 불러왔습니다."_qs);
    g.backups->saveNow();
    // The two files must be the same byte for byte, so cards that go through backup and import
    // again and again do not gather backslashes or lose line breaks.
    QCOMPARE(readFile(g.dated()), backup);
}

void TestBackupCommands::olderFileWithMoreCardsIsKept_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("name");      // the file's name in the data folder; empty: the dated one
    QTest::addColumn<int>("oldCards");      // records in the file there before (SomeCards has 3)
    QTest::addColumn<QStringList>("taken"); // names there before as well
    QTest::addColumn<QString>("kept");      // where the older file is found afterwards; empty: gone
    const QString dated = u"quotarium_"_qs + DateStamp();
    QTest::newRow("more cards") << u"saveNow"_qs << QString() << 4 << QStringList() << dated + u".1.tagdb"_qs;
    // An equal number is enough to replace the older file. Against the three cards of SomeCards, a
    // file with 4 is kept and files with 3 or 1 are not.
    QTest::newRow("as many cards") << u"saveNow"_qs << QString() << 3 << QStringList() << QString();
    QTest::newRow("fewer cards") << u"saveNow"_qs << QString() << 1 << QStringList() << QString();
    // Names 1 and 2 are in use, so the older file moves to 3 and the two files there stay as they
    // are.
    QTest::newRow("first numbers taken")
        << u"saveNow"_qs << QString() << 9 << QStringList{dated + u".1.tagdb"_qs, dated + u".2.tagdb"_qs}
        << dated + u".3.tagdb"_qs;
    QTest::newRow("at exit") << u"exit"_qs << QString() << 4 << QStringList() << dated + u".1.tagdb"_qs;
    QTest::newRow("chosen name") << u"saveAs"_qs << u"mine.tagdb"_qs << 5 << QStringList()
                                 << u"mine.1.tagdb"_qs;
    QTest::newRow("chosen name in capitals")
        << u"saveAs"_qs << u"MINE.TAGDB"_qs << 5 << QStringList() << u"MINE.1.TAGDB"_qs;
    // The number normally goes in front of the extension, and capitals are kept. This name does
    // not end in the extension, so the number and the extension are both added behind it.
    QTest::newRow("chosen name ending otherwise")
        << u"saveAs"_qs << u"a.tagdb.bak"_qs << 5 << QStringList() << u"a.tagdb.bak.1.tagdb"_qs;
}

// A backup after a mistaken deletion does not take the cards away: the older file with more cards is
// kept beside the new one under the first free numbered name.
void TestBackupCommands::olderFileWithMoreCardsIsKept() {
    QFETCH(QString, command);
    QFETCH(QString, name);
    QFETCH(int, oldCards);
    QFETCH(QStringList, taken);
    QFETCH(QString, kept);
    Fixture f;
    const QString path = name.isEmpty() ? f.dated() : f.paths.dataDir + u'/' + name;
    QByteArray old = TaggedFileBom().toByteArray();
    for (int i = 0; i < oldCards; ++i)
        AppendTaggedRecord(old, u"older card "_qs + QString::number(i), u"S"_qs);
    QVERIFY(writeFile(path, old));
    // Each of these files holds its own name as content, so one that was overwritten or swapped
    // with another shows up below.
    for (const QString& other : taken)
        QVERIFY(writeFile(f.paths.dataDir + u'/' + other, other.toUtf8()));

    if (command == u"saveNow") {
        f.backups->saveNow();
    } else if (command == u"exit") {
        QVERIFY(f.backups->backupBeforeExit(true));
    } else {
        f.screen.onSaveFileName = [&](const QString&, const QString&) { return path; };
        f.backups->saveAs();
    }
    QVERIFY(f.screen.entries(u"error:"_qs).isEmpty());
    QCOMPARE(readFile(path), SomeCardsFile);
    // The list is built from the new backup, the names that were taken and the older file where it
    // was kept. Comparing the whole folder with it catches a copy or temporary file left behind.
    QStringList expected{QFileInfo(path).fileName()};
    expected << taken;
    if (!kept.isEmpty()) {
        QCOMPARE(readFile(f.paths.dataDir + u'/' + kept), old);
        expected << kept;
    }
    for (const QString& other : taken)
        QCOMPARE(readFile(f.paths.dataDir + u'/' + other), other.toUtf8());
    expected.sort();
    // Hidden files are asked for as well, since a leftover temporary file might have a name with a
    // leading dot. The database lives in this folder by right and is taken off the list.
    QStringList files = QDir(f.paths.dataDir).entryList(QDir::Files | QDir::Hidden);
    files.removeAll(u"quotarium.db"_qs);
    files.sort();
    QCOMPARE(files, expected);
}

// A card that another program wrote with U+0000 is backed up without it, and the restore gives back
// that card and every card after it; a backup of the restored cards is the same file.
void TestBackupCommands::cardHoldingNulComesBackWithTheCardsAfterIt() {
    // The literals keep their length, so the NUL characters inside and at the end are really part
    // of these texts.
    const Cards cards{{u"first"_qs, u"A"_qs},
                      {QString(u"NUL\0inside\0"_qs), QString(u"B\0"_qs)},
                      {u"after"_qs, u"C"_qs},
                      {u"last"_qs, u"D"_qs}};
    Fixture f(cards);
    QCOMPARE(ReadCards(f.file), cards); // the file holds U+0000 as another program wrote it
    f.backups->saveNow();
    const QByteArray backup = readFile(f.dated());
    QVERIFY(!backup.contains('\0'));

    Fixture g(Cards{});
    OldDataImport import(*g.store, g.screen, g.paths);
    QVERIFY(import.importFile(f.dated()));
    // The NUL is gone from the middle and from the end, and the characters on both sides of it
    // have closed up.
    QCOMPARE(ReadCards(g.file), (Cards{{u"first"_qs, u"A"_qs},
                                       {u"NULinside"_qs, u"B"_qs},
                                       {u"after"_qs, u"C"_qs},
                                       {u"last"_qs, u"D"_qs}}));
    QCOMPARE(g.screen.entries(u"message:"_qs), QStringList{u"4개 인용구를 불러왔습니다."_qs});
    g.backups->saveNow();
    QCOMPARE(readFile(g.dated()), backup);
}

void TestBackupCommands::longTextsComeBackWhole_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("restore") << u"restore"_qs;
    QTest::newRow("old data import") << u"import"_qs;
}

// Imported cards longer than the editor's limits, backed up and read back: every text whole.
void TestBackupCommands::longTextsComeBackWhole() {
    QFETCH(QString, command);
    // These checks guard the constants: if an edit made the texts shorter, the test would still
    // pass but no longer show anything about long ones.
    QCOMPARE(LongSource.size(), 88);
    QCOMPARE(LongCitation.size(), 3999);
    const Cards cards{{LongCitation, LongSource}, {u"short"_qs, u"S"_qs}};
    Fixture f(cards);
    f.backups->saveNow();

    // The card already present tells the two commands apart: a restore replaces it, while an
    // import keeps it and adds the two cards behind it.
    Fixture g(Cards{{u"present"_qs, u"P"_qs}});
    if (command == u"restore") {
        QVERIFY(g.restore(f.dated(), true));
        QCOMPARE(ReadCards(g.file), cards);
        QVERIFY(
            g.screen.entries(u"message:"_qs).first().startsWith(u"백업의 인용구 2개로 바꾸었습니다. "_qs));
    } else {
        OldDataImport import(*g.store, g.screen, g.paths);
        QVERIFY(import.importFile(f.dated()));
        QCOMPARE(ReadCards(g.file), (Cards{{u"present"_qs, u"P"_qs}} + cards));
    }
    // The source list is checked apart from the cards, since a long title could be whole in one
    // and cut in the other.
    QVERIFY(ReadSourceList(g.file).contains(LongSource));
}

void TestBackupCommands::restoreRefusesAFileWithoutAWholeRecord_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("zeros"); // NUL bytes that follow, written as a sparse file
    QTest::newRow("a text file") << u"README.tagdb"_qs
                                 << QByteArray("# Quotarium\n\nA program <b>for</b> quotations.\n")
                                 << qint64(0);
    QTest::newRow("zeros") << u"zeros.tagdb"_qs << QByteArray() << qint64(64 * 1024 * 1024);
    QTest::newRow("empty file") << u"empty.tagdb"_qs << QByteArray() << qint64(0);
    QTest::newRow("only a byte order mark") << u"bom.tagdb"_qs << QByteArray("\xEF\xBB\xBF") << qint64(0);
    // Neither record is whole: the first is cut off before its closing tags, and the second has no
    // quotation.
    QTest::newRow("only damaged records")
        << u"damaged.tagdb"_qs << QByteArray("\xEF\xBB\xBF<i><s>S</s><c>cut\r\n<i><s>T</s>\r\n") << qint64(0);
}

// A file that holds no card to restore is refused before the question: restoring it would only empty
// the collection.
void TestBackupCommands::restoreRefusesAFileWithoutAWholeRecord() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, zeros);
    Fixture f;
    const QString path = f.paths.dataDir + u'/' + name;
    QVERIFY(writeFile(path, bytes));
    if (zeros > 0)
        QVERIFY(QFile::resize(path, bytes.size() + zeros));
    // The fake user would say yes, so the refusal cannot come from the answer.
    QVERIFY(!f.restore(path, true));
    // The message is the whole log, which shows that the question was not asked and the lists were
    // not touched. The checks below add that no backup was made and no card went to the trash.
    QCOMPARE(f.screen.log, QStringList{u"message:백업 파일이 아닙니다: "_qs + name});
    QCOMPARE(ReadCards(f.file), SomeCards);
    QCOMPARE(f.backupFiles(), QStringList{name});
    QCOMPARE(f.store->history().trashCount(), 0);
}

// Damaged records are left out, and the question says how many before anything is replaced.
void TestBackupCommands::restoreNamesTheDamagedRecordsItSkips() {
    Fixture f;
    const QString path = f.paths.dataDir + u"/quotarium_20261201.tagdb"_qs;
    // The records x1 and y1 are whole. The one cut off between them and the stray line at the end
    // are the two damaged records that the question names.
    QVERIFY(writeFile(path, "\xEF\xBB\xBF<i><s>X</s><c>x1</c></i>\r\n"
                            "<i><s>X</s><c>cut off\r\n"
                            "<i><s>Y</s><c>y1</c></i>\r\n"
                            "stray line\r\n"));
    // Answering no still shows the question, and the cards must stay as they were. The same file
    // is then restored with yes.
    QVERIFY(!f.restore(path, false));
    QCOMPARE(f.screen.entries(u"ask:"_qs),
             QStringList{
                 u"확인:quotarium_20261201.tagdb\n\n백업의 인용구: 2개\n지금의 인용구: 3개 (백업이 1개 더 "
                 u"적습니다)\n손상된 기록 2개는 건너뜁니다.\n\n지금의 인용구를 먼저 Backup한 뒤 휴지통으로 "
                 u"옮기고, 이 백업의 인용구로 바꾸시겠습니까?"_qs});
    QCOMPARE(ReadCards(f.file), SomeCards);

    QVERIFY(f.restore(path, true));
    QCOMPARE(ReadCards(f.file), (Cards{{u"x1"_qs, u"X"_qs}, {u"y1"_qs, u"Y"_qs}}));
}

void TestBackupCommands::restoreQuestion_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("backup");
    QTest::addColumn<qint64>("present");
    QTest::addColumn<qint64>("skipped");
    QTest::addColumn<QString>("question");
    const QString ask =
        u"\n\n지금의 인용구를 먼저 Backup한 뒤 휴지통으로 옮기고, 이 백업의 인용구로 바꾸시겠습니까?"_qs;
    QTest::newRow("nothing skipped")
        << u"b.tagdb"_qs << qint64(5) << qint64(5) << qint64(0)
        << u"b.tagdb\n\n백업의 인용구: 5개\n지금의 인용구: 5개 (수가 같습니다)"_qs + ask;
    // The difference is counted from the present cards: 7 in the backup less 2 now makes 5 more.
    // The line about damaged records appears only when some were skipped; the row before has none.
    QTest::newRow("one skipped")
        << u"b.tagdb"_qs << qint64(7) << qint64(2) << qint64(1)
        << u"b.tagdb\n\n백업의 인용구: 7개\n지금의 인용구: 2개 (백업이 5개 더 많습니다)\n손상된 기록 1개는 건너뜁니다."_qs +
               ask;
    // The file's name is shown as it is, a "%2" in it included.
    QTest::newRow("name holding a place marker")
        << u"100%2 %1.tagdb"_qs << qint64(1) << qint64(3) << qint64(4)
        << u"100%2 %1.tagdb\n\n백업의 인용구: 1개\n지금의 인용구: 3개 (백업이 2개 더 적습니다)\n손상된 기록 "
           u"4개는 "
           u"건너뜁니다."_qs +
               ask;
}

void TestBackupCommands::restoreQuestion() {
    QFETCH(QString, name);
    QFETCH(qint64, backup);
    QFETCH(qint64, present);
    QFETCH(qint64, skipped);
    QFETCH(QString, question);
    // The text is made without a store or a screen, so numbers and odd names can be checked
    // directly. If it were filled in by a chain of QString::arg calls, a marker inside the file's
    // name would be replaced by a later number.
    QCOMPARE(RestoreCommand::Question(name, backup, present, skipped), question);
}

// Runs with a QCoreApplication and needs no display, which is enough because the screen is a fake.
// The moc file has to be included after it, since the class with Q_OBJECT is defined in this
// source file and not in a header.
QTEST_GUILESS_MAIN(TestBackupCommands)
#include "test_backupcommands.moc"
