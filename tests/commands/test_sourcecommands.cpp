/*
 * Runs the source-list commands against a real SQLite file and checks what they leave there. A
 * test opens a store on a prepared file, queues answers or installs callbacks on a fake screen,
 * calls one command, then compares the screen's log and the rows read back from the file. The
 * callbacks run inside the command, while a question is open or while the rebuild walk lets the
 * window work, so a test can change cards or sources halfway through. Answers, callbacks and the
 * event interval must therefore be set before the command is called. Some tests also compare the
 * in-memory lists and counts with the file.
 */
#include "commands/SourceCommands.h"
#include "store/CardStore.h"
#include "store/SourceListWalk.h"
#include "store/SqliteDb.h"
#include "support/FakeScreen.h"
#include "support/StoreFixture.h"
#include "support/TestDatabase.h"

#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace quotarium;

namespace {
using Cards = QList<std::pair<QString, QString>>;

// Log entries begin with the kind of screen call, then a colon, then the text shown. Comparing
// whole logs therefore checks the wording, the kind of call and the order together, and any
// additional entry fails the test.
const QString NoCard = u"message:인용구를 선택하지 않았습니다!"_qs;
const QString RebuildAsk =
    u"ask:확인:출처 목록을 지금 모두 지우고, 인용 카드에 있는 출처를 이용하여 출처 목록을 새롭게 만드시시겠습니까?"_qs;
const QString Rebuilt = u"status:출처 목록을 지우고 다시 만들었습니다."_qs;
const QString AddFailed = u"message:Error : 출처를 저장할 수 없습니다!"_qs;

// The source list as the engine holds it: each value's storage class and its text.
QStringList typedSourceList(const QString& file) {
    // This opens its own connection, so it sees only what has reached the file. If the file cannot
    // be opened the result is an empty list, which a caller cannot tell from an empty table.
    SqliteConnection db;
    if (!db.open(file))
        return {};
    // The storage class is needed because values of different types can have the same text: the
    // integer 5 gives "integer:5" and the text 5 gives "text:5". The cast turns a blob's bytes
    // into text, so X'78' gives "blob:x".
    SqliteStatement stmt(db,
                         "SELECT typeof(source) || ':' || CAST(source AS TEXT) FROM sources ORDER BY idx");
    QStringList rows;
    // The loop ends on any result other than a row, so an error partway through gives a shorter
    // list rather than a failure.
    while (stmt.step() == SqliteStatement::Step::Row)
        rows << stmt.columnText(0);
    return rows;
}

// Citations are numbered from 1 in list order, so cards with equal sources still differ: {A, B, A}
// gives cards 1, 2 and 3, the first and third sharing source A.
Cards cardsWithSources(const QStringList& sources) {
    Cards cards;
    for (const QString& source : sources)
        cards.append({u"인용구 "_qs + QString::number(cards.size() + 1), source});
    return cards;
}

// Joins the store, a screen and the commands under test. Members are destroyed in reverse order
// and the base last, so the commands go before the screen and the store they were built with.
struct Fixture : StoreFixture {
    FakeScreen screen;
    std::unique_ptr<SourceCommands> commands;

    // `setup` runs on the file before the store opens it (triggers that make statements fail).
    Fixture(const Cards& cards, const QStringList& sources, const QList<QByteArray>& setup = {}) {
        // The commands exist only if the store opened, because they are built from a reference to
        // it. A failed setup leaves the pointer null.
        if (open(cards, sources, setup))
            commands = std::make_unique<SourceCommands>(*store, screen);
    }
    // Check this with QVERIFY before using the commands, since a constructor cannot end the test
    // itself and a null pointer would crash it.
    bool ok() const { return commands != nullptr; }

    // Read from the file, not from the store's lists, so a change that exists only in memory does
    // not pass.
    QStringList listed() const { return ReadSourceList(file); }
    QStringList cardSources() const { return ReadCardSources(file); }
    // The number of rows in the display list, which can lag behind the file until the list is read
    // again.
    int displayedSources() const { return store->displaySet().sources().rowCount(); }
};
} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills the table for
// the slot of the same name without that ending, which then runs once per row.
class TestSourceCommands : public QObject {
    Q_OBJECT
private slots:
    void rebuildKeepsFirstOccurrences_data();
    void rebuildKeepsFirstOccurrences();
    void rebuildContinuesNumbering();
    void rebuildLetsTheWindowWork_data();
    void rebuildLetsTheWindowWork();
    void rebuildFollowsCommandsRunDuringTheWalk();
    void rebuildWithoutSelectedCardIsRefused_data();
    void rebuildWithoutSelectedCardIsRefused();
    void rebuildAnsweredNoChangesNothing();
    void rebuildStopsWhenListCannotBeCleared();
    void rebuildGoesOnAfterAFailedSource();
    void rebuildEndsAsOneStatementPerCard_data();
    void rebuildEndsAsOneStatementPerCard();
    void rebuildKeepsOrderWhenACommandAddsASource();
    void rebuildCommandFindsSourcesOfWalkedCards();
    void rebuildSeesAnotherProgramsWrites_data();
    void rebuildSeesAnotherProgramsWrites();
    void rebuildStoppedByAReadErrorIsNoSuccess();
    void rebuildWithCaseInsensitiveColumns();
    void rebuildComparesAsTheLookupDoes_data();
    void rebuildComparesAsTheLookupDoes();
    void changeSource_data();
    void changeSource();
    void changeSourceNotAccepted();
    void changeSourceWithoutSelectedCard();
    void changeSourceFailures_data();
    void changeSourceFailures();
    void copySelectedSource();
    void copyWithEmptyListIsRefused();
    void showAllSourcesRereadsTheList();
};

void TestSourceCommands::rebuildKeepsFirstOccurrences_data() {
    QTest::addColumn<QStringList>("cardSources");
    QTest::addColumn<QStringList>("oldList");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("A B A") << QStringList{u"A"_qs, u"B"_qs, u"A"_qs} << QStringList()
                           << QStringList{u"A"_qs, u"B"_qs};
    QTest::newRow("old list replaced")
        << QStringList{u"B"_qs, u"A"_qs} << QStringList{u"X"_qs, u"A"_qs, u"Y"_qs}
        << QStringList{u"B"_qs, u"A"_qs};
    // Of the six sources only the second "A" is dropped. The trailing space in "a " and the
    // accented capital and small letters count as differences, so five entries remain.
    QTest::newRow("case and spaces significant")
        << QStringList{u"a"_qs, u"A"_qs, u"a "_qs, u"A"_qs, u"É"_qs, u"é"_qs} << QStringList()
        << QStringList{u"a"_qs, u"A"_qs, u"a "_qs, u"É"_qs, u"é"_qs};
    QTest::newRow("quotes and empty source") << QStringList{u"it's"_qs, u""_qs, u"it's"_qs, u""_qs}
                                             << QStringList{u"it's"_qs} << QStringList{u"it's"_qs, u""_qs};

    // More cards than one read brings, sources first met in a scrambled order.
    QStringList many;
    // Works out the expected list separately, by the plain rule that a source is added when it is
    // first met.
    QStringList firstSeen;
    for (int i = 0; i < 1300; ++i) {
        // 7 and 450 have no common factor, so the first 450 cards use each number once, in the
        // order 0, 7, 14 and so on; card 65 gives 455 % 450 = 5. From card 450 the sequence
        // repeats, so 1300 cards give 450 entries. The old entry 3 is met at i = 129, since 903 %
        // 450 = 3, and must move to that place.
        const QString source = u"출처 "_qs + QString::number((i * 7) % 450);
        many << source;
        if (!firstSeen.contains(source))
            firstSeen << source;
    }
    QTest::newRow("1300 cards") << many << QStringList{u"출처 3"_qs} << firstSeen;
}

void TestSourceCommands::rebuildKeepsFirstOccurrences() {
    QFETCH(QStringList, cardSources);
    QFETCH(QStringList, oldList);
    QFETCH(QStringList, expected);
    Fixture f(cardsWithSources(cardSources), oldList);
    QVERIFY(f.ok());
    // The answer has to be queued first, because the command asks its question and goes on within
    // the same call.
    f.screen.answers.enqueue(true);
    f.commands->rebuildSourceList();
    QCOMPARE(f.screen.log, (QStringList{RebuildAsk, Rebuilt}));
    QCOMPARE(f.screen.askedIcons, QList<Screen::Icon>{Screen::Icon::Question});
    QCOMPARE(f.listed(), expected);
    // The display list must already match the file when the command returns, without a further
    // refresh by the test.
    QCOMPARE(f.displayedSources(), expected.size());
    // A rebuild only reads the cards, so their sources must be unchanged, repeats included.
    QCOMPARE(f.cardSources(), cardSources);
}

// The old entries X, Y and Z hold numbers 1 to 3. Deleting them does not free those numbers, so A
// and B get 4 and 5. Restarting at 1 would give new entries numbers that belonged to deleted ones.
void TestSourceCommands::rebuildContinuesNumbering() {
    Fixture f(cardsWithSources({u"A"_qs, u"B"_qs, u"A"_qs}), {u"X"_qs, u"Y"_qs, u"Z"_qs});
    QVERIFY(f.ok());
    f.screen.answers.enqueue(true);
    f.commands->rebuildSourceList();
    const auto rows = ReadSourceRows(f.file);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(std::pair(rows[0].idx, rows[0].source), (std::pair<qint64, QString>(4, u"A"_qs)));
    QCOMPARE(std::pair(rows[1].idx, rows[1].source), (std::pair<qint64, QString>(5, u"B"_qs)));
}

void TestSourceCommands::rebuildLetsTheWindowWork_data() {
    QTest::addColumn<int>("intervalMs");
    QTest::addColumn<int>("leastCalls");
    // With an interval of 0 the window gets a turn for each of the five cards. With the default
    // interval only the first turn is certain, as the rest depend on how long the walk takes.
    QTest::newRow("after every card") << 0 << 5;
    QTest::newRow("on its timer") << SourceListWalk::DefaultEventIntervalMs << 1;
}

void TestSourceCommands::rebuildLetsTheWindowWork() {
    QFETCH(int, intervalMs);
    QFETCH(int, leastCalls);
    Fixture f(cardsWithSources({u"A"_qs, u"B"_qs, u"A"_qs, u"C"_qs, u"B"_qs}), {u"X"_qs});
    QVERIFY(f.ok());
    f.commands->setEventIntervalMs(intervalMs);
    // The window works at once, and the list is emptied before the walk begins.
    QStringList seenAtFirstCard{u"not called"_qs};
    f.screen.onProcessEvents = [&] {
        if (f.screen.processEventsCalls == 1)
            seenAtFirstCard = f.listed();
    };
    f.screen.answers.enqueue(true);
    f.commands->rebuildSourceList();
    QVERIFY(f.screen.processEventsCalls >= leastCalls);
    // Five cards allow at most five turns, whichever interval is used.
    QVERIFY(f.screen.processEventsCalls <= 5);
    QCOMPARE(seenAtFirstCard, QStringList());
    QCOMPARE(f.listed(), (QStringList{u"A"_qs, u"B"_qs, u"C"_qs}));
}

void TestSourceCommands::rebuildFollowsCommandsRunDuringTheWalk() {
    // Commands started while the walk lets the window work: a card deleted before the walk reaches it
    // brings nothing, a card added meanwhile is walked too, and nothing is listed twice.
    Fixture f(cardsWithSources({u"A"_qs, u"B"_qs, u"C"_qs, u"D"_qs}), {});
    QVERIFY(f.ok());
    f.commands->setEventIntervalMs(0);
    // QVERIFY inside a callback returns from the callback only. A failure is recorded, but the
    // command goes on and the later checks still run.
    f.screen.onProcessEvents = [&] {
        if (f.screen.processEventsCalls == 1) {
            QVERIFY(f.store->DeleteCard(u"3"_qs));
            QVERIFY(f.store->InsertCard({.citation = u"새 인용구"_qs, .source = u"E"_qs}));
            // The card with E is already stored but has not been walked. Listing E now puts it
            // ahead of A, whose source is added only after this first turn.
            QVERIFY(f.store->AddSourceIfAbsent(u"E"_qs));
            QVERIFY(f.store->InsertCard({.citation = u"새 인용구"_qs, .source = u"A"_qs}));
            f.store->RefreshLists();
        }
    };
    f.screen.answers.enqueue(true);
    f.commands->rebuildSourceList();
    // Four cards minus the deleted one plus the two new ones make five walked cards, with one turn
    // each. The two new cards bring E and A, which are listed by then, so they add nothing.
    QCOMPARE(f.screen.processEventsCalls, 5);
    // E was listed by the command before the walk added A.
    QCOMPARE(f.listed(), (QStringList{u"E"_qs, u"A"_qs, u"B"_qs, u"D"_qs}));
    QCOMPARE(f.screen.entries(u"message:"_qs), QStringList());
}

void TestSourceCommands::rebuildWithoutSelectedCardIsRefused_data() {
    QTest::addColumn<bool>("withCards");
    QTest::newRow("no cards") << false;
    QTest::newRow("search shows no card") << true;
}

void TestSourceCommands::rebuildWithoutSelectedCardIsRefused() {
    QFETCH(bool, withCards);
    Fixture f(withCards ? cardsWithSources({u"A"_qs}) : Cards(), {u"X"_qs, u"Y"_qs});
    QVERIFY(f.ok());
    if (withCards) {
        // The pattern matches no card, so after the refresh the display list has no row to select
        // although the file still holds a card.
        f.store->displaySet().contents().setFilter(u"%없는 글%"_qs);
        QVERIFY(f.store->displaySet().contents().refresh());
    }
    // Created after the setup, so it counts only signals sent by the command itself.
    QSignalSpy cleared(f.store.get(), &CardStore::filtersCleared);
    f.screen.answers.enqueue(true);
    f.commands->rebuildSourceList();
    // The filters are cleared once even though the command is refused. The log shows no question,
    // although a yes was waiting, and the old list stays as it was.
    QCOMPARE(cleared.size(), 1);
    QCOMPARE(f.screen.log, QStringList{NoCard});
    QCOMPARE(f.listed(), (QStringList{u"X"_qs, u"Y"_qs}));
    QCOMPARE(f.screen.processEventsCalls, 0);
}

void TestSourceCommands::rebuildAnsweredNoChangesNothing() {
    Fixture f(cardsWithSources({u"A"_qs, u"B"_qs}), {u"X"_qs});
    QVERIFY(f.ok());
    QSignalSpy counts(f.store.get(), &CardStore::countsChanged);
    // While the question is open another program adds a card and a source entry.
    f.screen.onAsk = [&] {
        QVERIFY(ExecuteOn(f.file, "INSERT INTO contents(citation, source) VALUES('새 인용구', 'C')"));
        QVERIFY(ExecuteOn(f.file, "INSERT INTO sources(source) VALUES('Y')"));
    };
    f.screen.answers.enqueue(false);
    f.commands->rebuildSourceList();
    QCOMPARE(f.screen.log, QStringList{RebuildAsk});
    QCOMPARE(f.listed(), (QStringList{u"X"_qs, u"Y"_qs}));
    QCOMPARE(f.screen.processEventsCalls, 0);
    // The lists and the counts show the file as it is after the answer.
    QCOMPARE(f.displayedSources(), 2);
    QCOMPARE(f.store->displaySet().contents().rowCount(), 3);
    QVERIFY(!counts.isEmpty());
    // The signal carries the number of sources first and the number of cards second: X and Y make
    // 2, and two cards plus the added one make 3.
    QCOMPARE(counts.last(), (QVariantList{qint64(2), qint64(3)}));
}

// The trigger makes the DELETE fail, so X stays. The command must end there: walking on would add
// A and B to the old list and report a rebuild that did not happen.
void TestSourceCommands::rebuildStopsWhenListCannotBeCleared() {
    Fixture f(cardsWithSources({u"A"_qs, u"B"_qs}), {u"X"_qs},
              {"CREATE TRIGGER keep BEFORE DELETE ON sources BEGIN SELECT RAISE(FAIL, 'kept'); END"});
    QVERIFY(f.ok());
    f.screen.answers.enqueue(true);
    f.commands->rebuildSourceList();
    QCOMPARE(f.screen.log, (QStringList{RebuildAsk, u"message:Error : 출처 목록을 비우지 못했습니다!"_qs}));
    QCOMPARE(f.listed(), QStringList{u"X"_qs});
    QCOMPARE(f.screen.processEventsCalls, 0);
}

void TestSourceCommands::rebuildGoesOnAfterAFailedSource() {
    // Every card whose source cannot be saved shows the message; the walk goes on.
    Fixture f(cardsWithSources({u"A"_qs, u"B"_qs, u"C"_qs, u"B"_qs, u"D"_qs}), {},
              {"CREATE TRIGGER refuse BEFORE INSERT ON sources WHEN NEW.source = 'B' "
               "BEGIN SELECT RAISE(ABORT, 'refused'); END"});
    QVERIFY(f.ok());
    f.screen.answers.enqueue(true);
    f.commands->rebuildSourceList();
    // B is tried again for the second card that holds it, so the message appears twice. The
    // closing status is still shown, because single failed sources do not make the rebuild a
    // failure.
    QCOMPARE(f.screen.log, (QStringList{RebuildAsk, AddFailed, AddFailed, Rebuilt}));
    QCOMPARE(f.listed(), (QStringList{u"A"_qs, u"C"_qs, u"D"_qs}));
}

void TestSourceCommands::rebuildEndsAsOneStatementPerCard_data() {
    // However a statement fails, even when it rolls back everything written with it, the list ends as
    // if each card had added its own source.
    QTest::addColumn<QByteArray>("raise");
    QTest::newRow("statement aborted") << QByteArray("ABORT");
    QTest::newRow("statement failed") << QByteArray("FAIL");
    // ROLLBACK undoes the whole open transaction, not just the failing statement. If the clearing
    // of X or the adding of A shared a transaction with B, X would come back or A would be lost,
    // so the expected list of A, C and D covers both.
    QTest::newRow("transaction rolled back") << QByteArray("ROLLBACK");
}

void TestSourceCommands::rebuildEndsAsOneStatementPerCard() {
    QFETCH(QByteArray, raise);
    const QByteArray trigger = "CREATE TRIGGER refuse BEFORE INSERT ON sources WHEN NEW.source = 'B' "
                               "BEGIN SELECT RAISE(" +
                               raise + ", 'refused'); END";
    // The last card repeats A after both failures, which checks that A is still known as listed
    // and is not added again.
    Fixture f(cardsWithSources({u"A"_qs, u"B"_qs, u"C"_qs, u"B"_qs, u"D"_qs, u"A"_qs}), {u"X"_qs}, {trigger});
    QVERIFY(f.ok());
    QSignalSpy counts(f.store.get(), &CardStore::countsChanged);
    f.screen.answers.enqueue(true);
    f.commands->rebuildSourceList();
    // Exactly the two cards with B are reported, once each.
    QCOMPARE(f.screen.log, (QStringList{RebuildAsk, AddFailed, AddFailed, Rebuilt}));
    QCOMPARE(f.listed(), (QStringList{u"A"_qs, u"C"_qs, u"D"_qs}));
    // The list and the count show what the file holds.
    QCOMPARE(f.displayedSources(), 3);
    QCOMPARE(counts.last(), (QVariantList{qint64(3), qint64(6)}));
    // The store also keeps a working set with its own source count, which has to agree with the
    // display list.
    QCOMPARE(f.store->workingSet().sources().count(), 3);
}

void TestSourceCommands::rebuildKeepsOrderWhenACommandAddsASource() {
    // A card saved while the walk lets the window work lists its source after the sources of the
    // cards walked before, as when every card adds its own at once.
    Fixture f(cardsWithSources({u"A"_qs, u"B"_qs, u"C"_qs, u"D"_qs}), {});
    QVERIFY(f.ok());
    f.commands->setEventIntervalMs(0);
    f.screen.onProcessEvents = [&] {
        // The turn for a card comes before its source is added, so at the third turn A and B are
        // listed and C is not. E takes the next place. Its own card is walked last and finds E
        // already there.
        if (f.screen.processEventsCalls == 3) {
            QVERIFY(f.store->InsertCard({.citation = u"새 인용구"_qs, .source = u"E"_qs}));
            QVERIFY(f.store->AddSourceIfAbsent(u"E"_qs));
            f.store->RefreshLists();
        }
    };
    f.screen.answers.enqueue(true);
    f.commands->rebuildSourceList();
    QCOMPARE(f.listed(), (QStringList{u"A"_qs, u"B"_qs, u"E"_qs, u"C"_qs, u"D"_qs}));
    QCOMPARE(f.screen.log, (QStringList{RebuildAsk, Rebuilt}));
}

void TestSourceCommands::rebuildCommandFindsSourcesOfWalkedCards() {
    // A source added during the walk that a card walked before brought already is found listed.
    Fixture f(cardsWithSources({u"A"_qs, u"B"_qs, u"C"_qs}), {});
    QVERIFY(f.ok());
    f.commands->setEventIntervalMs(0);
    f.screen.onProcessEvents = [&] {
        if (f.screen.processEventsCalls == 3) {
            // Returns true for a source that is already listed as well. If A and B were still held
            // back from the table at this point, the call would add them a second time.
            QVERIFY(f.store->AddSourceIfAbsent(u"A"_qs));
            QVERIFY(f.store->AddSourceIfAbsent(u"B"_qs));
        }
    };
    f.screen.answers.enqueue(true);
    f.commands->rebuildSourceList();
    QCOMPARE(f.listed(), (QStringList{u"A"_qs, u"B"_qs, u"C"_qs}));
    QCOMPARE(f.screen.log, (QStringList{RebuildAsk, Rebuilt}));
}

void TestSourceCommands::rebuildSeesAnotherProgramsWrites_data() {
    QTest::addColumn<int>("intervalMs");
    QTest::newRow("after every card") << 0;
    // The first turn comes before the first source is added with this interval too, so B is listed
    // ahead of A in both rows.
    QTest::newRow("on its timer") << SourceListWalk::DefaultEventIntervalMs;
}

void TestSourceCommands::rebuildSeesAnotherProgramsWrites() {
    // Another program lists B before the walk reaches the card with B: B is not listed twice.
    QFETCH(int, intervalMs);
    Fixture f(cardsWithSources({u"A"_qs, u"B"_qs, u"C"_qs}), {});
    QVERIFY(f.ok());
    f.commands->setEventIntervalMs(intervalMs);
    f.screen.onProcessEvents = [&] {
        if (f.screen.processEventsCalls == 1)
            QVERIFY(ExecuteOn(f.file, "INSERT INTO sources(source) VALUES('B')"));
    };
    f.screen.answers.enqueue(true);
    f.commands->rebuildSourceList();
    QCOMPARE(f.listed(), (QStringList{u"B"_qs, u"A"_qs, u"C"_qs}));
    QCOMPARE(f.displayedSources(), 3);
}

void TestSourceCommands::rebuildStoppedByAReadErrorIsNoSuccess() {
    Fixture f(cardsWithSources({u"A"_qs, u"B"_qs, u"C"_qs}), {});
    QVERIFY(f.ok());
    f.commands->setEventIntervalMs(0);
    // The cards cannot be read any more once the walk is under way.
    f.screen.onProcessEvents = [&] {
        // The rename goes through the store's own connection. The card with B has been read by the
        // second turn, so B is still added, and the next read finds no table.
        if (f.screen.processEventsCalls == 2)
            QVERIFY(f.store->workingSet().connection().execute("ALTER TABLE contents RENAME TO elsewhere"));
    };
    f.screen.answers.enqueue(true);
    f.commands->rebuildSourceList();
    // The screen gets the SQLite error text as an error entry, and the closing status is missing.
    QCOMPARE(f.screen.log, (QStringList{RebuildAsk, u"error:no such table: contents"_qs}));
    // The sources of the cards walked until then stay listed.
    QCOMPARE(f.listed(), (QStringList{u"A"_qs, u"B"_qs}));
    QCOMPARE(f.displayedSources(), 2);
}

void TestSourceCommands::rebuildWithCaseInsensitiveColumns() {
    // Another tool may declare the columns COLLATE NOCASE; letter case stays significant.
    StoreFixture f;
    QVERIFY(f.makeDataFolder());
    // Under NOCASE, SQLite's plain = treats Book, book and BOOK as equal, which would leave one
    // entry. The expected list keeps all three spellings and drops only the second "book".
    QVERIFY(CreateTestDatabase(f.file, cardsWithSources({u"Book"_qs, u"book"_qs, u"BOOK"_qs, u"book"_qs}),
                               {u"book"_qs}, u"TEXT COLLATE NOCASE"_qs));
    CardStore& store = f.makeStore();
    // An empty optional means the store opened. This test calls the opening steps itself because
    // it creates the file with its own column type.
    QCOMPARE(store.OpenCardStore(), std::nullopt);
    store.ClearFilters();
    FakeScreen screen;
    SourceCommands commands(store, screen);
    screen.answers.enqueue(true);
    commands.rebuildSourceList();
    QCOMPARE(screen.log, (QStringList{RebuildAsk, Rebuilt}));
    QCOMPARE(ReadSourceList(f.file), (QStringList{u"Book"_qs, u"book"_qs, u"BOOK"_qs}));
}

void TestSourceCommands::rebuildComparesAsTheLookupDoes_data() {
    // The list ends as if each card had looked its source up with `source = ?` itself, whatever type
    // another tool declared the column with and whatever values another program put into it.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("sources");
    QTest::addColumn<QByteArray>("meanwhile");
    QTest::addColumn<QStringList>("expected");
    const QStringList numbers{u"0123"_qs, u"123"_qs, u"1.0"_qs, u"1"_qs, u"x"_qs};
    // A NUMERIC column turns number-like text into numbers when storing and comparing. 0123 is
    // stored as 123, so the card with 123 finds it; 1.0 is stored as 1, so the card with 1 finds
    // that. Only x stays text.
    QTest::newRow("numeric column: 0123 equals 123")
        << u"NUMERIC"_qs << numbers << QByteArray()
        << QStringList{u"integer:123"_qs, u"integer:1"_qs, u"text:x"_qs};
    QTest::newRow("integer column") << u"INTEGER"_qs << numbers << QByteArray()
                                    << QStringList{u"integer:123"_qs, u"integer:1"_qs, u"text:x"_qs};
    // The same matches as in the integer column, but the values are stored as real numbers and so
    // read back as 123.0 and 1.0.
    QTest::newRow("real column") << u"REAL"_qs << numbers << QByteArray()
                                 << QStringList{u"real:123.0"_qs, u"real:1.0"_qs, u"text:x"_qs};
    // A text column keeps the digits as written, so 0123 and 123 are separate entries, as are 1.0
    // and 1. The added X checks that it stays apart from x despite NOCASE.
    QTest::newRow("text column, case-insensitive")
        << u"TEXT COLLATE NOCASE"_qs << (numbers + QStringList{u"X"_qs}) << QByteArray()
        << QStringList{u"text:0123"_qs, u"text:123"_qs, u"text:1.0"_qs,
                       u"text:1"_qs,    u"text:x"_qs,   u"text:X"_qs};
    // A number or a blob another program lists never equals a text.
    QTest::newRow("untyped column, a number and a blob listed meanwhile")
        << QString() << QStringList{u"a"_qs, u"5"_qs, u"x"_qs}
        << QByteArray("INSERT INTO sources(source) VALUES(5), (X'78')")
        << QStringList{u"integer:5"_qs, u"blob:x"_qs, u"text:a"_qs, u"text:5"_qs, u"text:x"_qs};
    // Bytes that are not UTF-8 read back as U+FFFD, which is not what the card holds.
    QTest::newRow("a listed text that is not UTF-8")
        << u"TEXT"_qs << QStringList{u"a"_qs, u"\uFFFD"_qs, u"\uFFFD"_qs}
        << QByteArray("INSERT INTO sources(source) VALUES(CAST(X'FF' AS TEXT))")
        << QStringList{u"text:\uFFFD"_qs, u"text:a"_qs, u"text:\uFFFD"_qs};
}

void TestSourceCommands::rebuildComparesAsTheLookupDoes() {
    QFETCH(QString, type);
    QFETCH(QStringList, sources);
    QFETCH(QByteArray, meanwhile);
    QFETCH(QStringList, expected);
    StoreFixture f;
    QVERIFY(f.makeDataFolder());
    {
        // The inner scope destroys the statement and then the connection before the store opens
        // the file.
        SqliteConnection db;
        QVERIFY(db.open(f.file));
        QVERIFY(db.execute(
            "CREATE TABLE contents (idx INTEGER PRIMARY KEY AUTOINCREMENT, citation TEXT, source TEXT)"));
        // Only the type of the list's column varies; the cards' source column is always TEXT. An
        // empty type leaves the column undeclared, so SQLite stores values without converting
        // them.
        QVERIFY(db.execute(
            ("CREATE TABLE sources (idx INTEGER PRIMARY KEY AUTOINCREMENT, source " + type.toUtf8() + ")")
                .constData()));
        SqliteStatement card(db, "INSERT INTO contents(citation, source) VALUES('q', ?1)");
        for (const QString& source : sources) {
            card.bindText(1, source);
            QVERIFY(card.run());
        }
    }
    CardStore& store = f.makeStore();
    QCOMPARE(store.OpenCardStore(), std::nullopt);
    store.ClearFilters();
    FakeScreen screen;
    SourceCommands commands(store, screen);
    commands.setEventIntervalMs(0);
    // Another program writes before the walk reaches the first card.
    screen.onProcessEvents = [&] {
        if (screen.processEventsCalls == 1 && !meanwhile.isEmpty())
            QVERIFY(ExecuteOn(f.file, meanwhile.constData()));
    };
    screen.answers.enqueue(true);
    commands.rebuildSourceList();
    QCOMPARE(screen.log, (QStringList{RebuildAsk, Rebuilt}));
    QCOMPARE(typedSourceList(f.file), expected);
}

void TestSourceCommands::changeSource_data() {
    QTest::addColumn<QStringList>("cardSources");
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<int>("selectedRow");
    QTest::addColumn<QString>("newSource");
    QTest::addColumn<QStringList>("expectedCards");
    QTest::addColumn<QStringList>("expectedList");
    // The third card is selected, but every card with A changes. The list entry A is renamed where
    // it stands and not merged with the existing B, so B is listed twice.
    QTest::newRow("new source already listed")
        << QStringList{u"A"_qs, u"B"_qs, u"A"_qs} << QStringList{u"A"_qs, u"B"_qs} << 2 << u"B"_qs
        << QStringList{u"B"_qs, u"B"_qs, u"B"_qs} << QStringList{u"B"_qs, u"B"_qs};
    // No list entry matches A, so the list stays the same. The test still expects both status
    // lines, since changing no rows is not an error.
    QTest::newRow("old source not listed")
        << QStringList{u"A"_qs, u"B"_qs} << QStringList{u"B"_qs} << 0 << u"C"_qs
        << QStringList{u"C"_qs, u"B"_qs} << QStringList{u"B"_qs};
    // Only the cards and the entry that are exactly "A" change. "A " and "a" stay, and the renamed
    // entry keeps its place in the list.
    QTest::newRow("whole text, case significant")
        << QStringList{u"A"_qs, u"A "_qs, u"a"_qs, u"A"_qs} << QStringList{u"a"_qs, u"A"_qs, u"A "_qs} << 3
        << u"Z"_qs << QStringList{u"Z"_qs, u"A "_qs, u"a"_qs, u"Z"_qs}
        << QStringList{u"a"_qs, u"Z"_qs, u"A "_qs};
    QTest::newRow("quotes") << QStringList{u"it's"_qs, u"x"_qs} << QStringList{u"it's"_qs} << 0
                            << u"O'Brien"_qs << QStringList{u"O'Brien"_qs, u"x"_qs}
                            << QStringList{u"O'Brien"_qs};
}

void TestSourceCommands::changeSource() {
    QFETCH(QStringList, cardSources);
    QFETCH(QStringList, list);
    QFETCH(int, selectedRow);
    QFETCH(QString, newSource);
    QFETCH(QStringList, expectedCards);
    QFETCH(QStringList, expectedList);
    Fixture f(cardsWithSources(cardSources), list);
    QVERIFY(f.ok());
    f.store->displaySet().contents().setCurrentRow(selectedRow);
    // With this flag set, the log starts with the window leaving the top before the dialog is
    // shown. The other change tests leave it alone and have no such entry.
    f.screen.alwaysOnTop = true;
    SourceChangeExchange shown;
    f.screen.onSourceChange = [&](SourceChangeExchange& exchange) {
        // Copied before the callback writes to the exchange, so the checks below see what the
        // command passed in: the selected card's source and an acceptance flag that is still
        // false.
        shown = exchange;
        exchange.newSource = newSource;
        exchange.accepted = true;
    };
    f.commands->changeSourceEverywhere();
    QCOMPARE(shown.oldSource, cardSources[selectedRow]);
    QVERIFY(!shown.accepted);
    QCOMPARE(f.screen.log,
             (QStringList{u"ontop:off"_qs, u"sourceChange"_qs,
                          u"status:인용구의 출처를 일괄 변경했습니다. : "_qs + newSource,
                          u"status:<출처 목록>의 출처를 일괄 변경했습니다. : "_qs + newSource}));
    QCOMPARE(f.cardSources(), expectedCards);
    QCOMPARE(f.listed(), expectedList);
    // Both lists show the change.
    TableView& shownCards = f.store->displaySet().contents();
    QCOMPARE(shownCards.readRow(shownCards.idxAt(selectedRow))->source, newSource);
}

void TestSourceCommands::changeSourceNotAccepted() {
    Fixture f(cardsWithSources({u"A"_qs}), {u"A"_qs});
    QVERIFY(f.ok());
    // A new source is filled in but acceptance stays false, so the command has to go by the flag
    // and not by whether the text changed.
    f.screen.onSourceChange = [](SourceChangeExchange& exchange) { exchange.newSource = u"B"_qs; };
    f.commands->changeSourceEverywhere();
    QCOMPARE(f.screen.log, QStringList{u"sourceChange"_qs});
    QCOMPARE(f.cardSources(), QStringList{u"A"_qs});
    QCOMPARE(f.listed(), QStringList{u"A"_qs});
}

void TestSourceCommands::changeSourceWithoutSelectedCard() {
    Fixture f({}, {u"A"_qs});
    QVERIFY(f.ok());
    f.commands->changeSourceEverywhere();
    // The refusal comes before the dialog: the log has no sourceChange entry.
    QCOMPARE(f.screen.log, QStringList{NoCard});
}

void TestSourceCommands::changeSourceFailures_data() {
    QTest::addColumn<QList<QByteArray>>("triggers");
    QTest::addColumn<QStringList>("expectedLog");
    QTest::addColumn<QStringList>("expectedCards");
    QTest::addColumn<QStringList>("expectedList");
    const QString cardsFailed = u"message:Error : 인용구의 출처를 일괄 변경할 수 없습니다!"_qs;
    const QString listFailed = u"message:Error : <출처 목록>의 출처를 일괄 변경할 수 없습니다!"_qs;
    const QString cardsDone = u"status:인용구의 출처를 일괄 변경했습니다. : B"_qs;
    const QString listDone = u"status:<출처 목록>의 출처를 일괄 변경했습니다. : B"_qs;
    // A BEFORE trigger with FAIL stops the update at its first row. FAIL would keep rows changed
    // earlier in the same statement, but there are none, so the table stays as it was.
    const QByteArray cardsTrigger =
        "CREATE TRIGGER c BEFORE UPDATE ON contents BEGIN SELECT RAISE(FAIL, 'x'); END";
    const QByteArray listTrigger =
        "CREATE TRIGGER s BEFORE UPDATE ON sources BEGIN SELECT RAISE(FAIL, 'x'); END";
    // Cards and list are changed by separate statements, cards first. One failing neither stops
    // nor undoes the other, and each reports its own result.
    QTest::newRow("cards fail, list still renamed")
        << QList<QByteArray>{cardsTrigger} << QStringList{u"sourceChange"_qs, cardsFailed, listDone}
        << QStringList{u"A"_qs, u"A"_qs} << QStringList{u"B"_qs};
    QTest::newRow("list fails") << QList<QByteArray>{listTrigger}
                                << QStringList{u"sourceChange"_qs, cardsDone, listFailed}
                                << QStringList{u"B"_qs, u"B"_qs} << QStringList{u"A"_qs};
    QTest::newRow("both fail") << QList<QByteArray>{cardsTrigger, listTrigger}
                               << QStringList{u"sourceChange"_qs, cardsFailed, listFailed}
                               << QStringList{u"A"_qs, u"A"_qs} << QStringList{u"A"_qs};
}

void TestSourceCommands::changeSourceFailures() {
    QFETCH(QList<QByteArray>, triggers);
    QFETCH(QStringList, expectedLog);
    QFETCH(QStringList, expectedCards);
    QFETCH(QStringList, expectedList);
    Fixture f(cardsWithSources({u"A"_qs, u"A"_qs}), {u"A"_qs}, triggers);
    QVERIFY(f.ok());
    f.screen.onSourceChange = [](SourceChangeExchange& exchange) {
        exchange.newSource = u"B"_qs;
        exchange.accepted = true;
    };
    f.commands->changeSourceEverywhere();
    QCOMPARE(f.screen.log, expectedLog);
    QCOMPARE(f.cardSources(), expectedCards);
    QCOMPARE(f.listed(), expectedList);
}

void TestSourceCommands::copySelectedSource() {
    Fixture f(cardsWithSources({u"A"_qs}), {u"첫 출처"_qs, u"it's 둘째"_qs});
    QVERIFY(f.ok());
    // Rows count from 0, so this selects the second entry. Its apostrophe must reach the clipboard
    // unchanged.
    f.store->displaySet().sources().setCurrentRow(1);
    f.commands->copySelectedSource();
    QCOMPARE(f.screen.clipboard, u"it's 둘째"_qs);
    QCOMPARE(f.screen.log,
             (QStringList{u"clipboard:it's 둘째"_qs, u"status:출처를 복사했습니다. : it's 둘째"_qs}));
}

void TestSourceCommands::copyWithEmptyListIsRefused() {
    Fixture f(cardsWithSources({u"A"_qs}), {});
    QVERIFY(f.ok());
    // Filled directly, without a log entry, so the last check shows that a refused copy leaves
    // earlier clipboard content in place.
    f.screen.clipboard = u"그대로"_qs;
    f.commands->copySelectedSource();
    QCOMPARE(f.screen.log, QStringList{u"message:출처를 선택하지 않았습니다!"_qs});
    QCOMPARE(f.screen.clipboard, u"그대로"_qs);
}

void TestSourceCommands::showAllSourcesRereadsTheList() {
    Fixture f(cardsWithSources({u"A"_qs}), {u"A"_qs});
    QVERIFY(f.ok());
    {
        // Another connection adds an entry the list has not read yet.
        SqliteConnection other;
        QVERIFY(other.open(f.file));
        QVERIFY(other.execute("INSERT INTO sources(source) VALUES('B')"));
    }
    // The display list does not follow writes from other connections by itself. It still shows one
    // entry here, and the second appears only after the command reads the list again.
    QCOMPARE(f.displayedSources(), 1);
    f.commands->showAllSources();
    QCOMPARE(f.displayedSources(), 2);
    QVERIFY(!f.store->displaySet().sources().isFiltered());
    QCOMPARE(f.screen.log, QStringList());
}

// Starts the tests without a GUI application, which is enough because the screen is a fake. The
// moc file is included below because the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestSourceCommands)
#include "test_sourcecommands.moc"
