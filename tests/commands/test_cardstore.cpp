/*
 * Exercises the card store against real SQLite files: opening, writing, selecting, filtering,
 * counting and emptying. A typical case builds a database through the fixture, opens the store on
 * it, calls the store or its commands, and then reads the file back with separate helpers, so a
 * wrong write cannot hide behind the store's own reading. The displayed lists are snapshots, so a
 * case that checks them after a write refreshes them first. Selection belongs to the display set,
 * while the working set has a current row of its own.
 */
#include "commands/StoreCommands.h"
#include "store/CardBatchInserter.h"
#include "store/CardStore.h"
#include "store/SqliteDb.h"
#include "support/FakeScreen.h"
#include "support/StoreFixture.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <thread>

using namespace quotarium;

namespace {
// Takes the keys from the displayed rows, top to bottom. The result therefore reflects the filter
// and the latest refresh, and may differ from what the file holds at that moment.
QList<qint64> displayedIdx(CardStore& store) {
    QList<qint64> out;
    TableView& view = store.displaySet().contents();
    for (int i = 0; i < view.rowCount(); ++i)
        out << view.idxAt(i);
    return out;
}
} // namespace

class TestCardStore : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each
    // row supplied there. Renaming one without the other breaks the pairing.
    void opensAndShowsRowsInIdxOrder();
    void openFailures_data();
    void openFailures();
    void opensTablesOfOtherTools();
    void textsRoundTripExactly_data();
    void textsRoundTripExactly();
    void idxTextMustBeAnInteger_data();
    void idxTextMustBeAnInteger();
    void statementsChangeTheRightRows();
    void renamesCompareWholeTextExactly();
    void emptyingKeepsCardKeysAndRestartsSourceNumbering();
    void emptyingCardsIsAllOrNothing();
    void refreshKeepsOrReplacesCurrentRow();
    void filterSurvivesRefreshAndClearFilters();
    void countsAreTotalsOfWholeStore();
    void locateFindsSelectionWhateverWorkingRow();
    void addSourceIfAbsentIsCaseSensitive();
    void workingSetWalksInIdxOrder();
    void emptyCommandsAsk_data();
    void emptyCommandsAsk();
    void secondCopyDoesNotFailAtOnce();
    void textsReachTheFileAsShown_data();
    void textsReachTheFileAsShown();
    void emptyingShrinksTheFile_data();
    void emptyingShrinksTheFile();
    void caseInsensitiveColumnsStayExact();
    void nulNeverReachesTheFile_data();
    void nulNeverReachesTheFile();
};

void TestCardStore::opensAndShowsRowsInIdxOrder() {
    StoreFixture f;
    QVERIFY(
        f.create({{u"첫째"_qs, u"A"_qs}, {u"둘째"_qs, u"B"_qs}, {u"셋째"_qs, u"A"_qs}}, {u"A"_qs, u"B"_qs}));
    CardStore& store = f.makeStore();
    // Attached before opening, so the single signal expected below covers opening and ClearFilters
    // together. Its arguments are the number of sources, here 2, and then the number of cards,
    // here 3.
    QSignalSpy counts(&store, &CardStore::countsChanged);
    QCOMPARE(store.OpenCardStore(), std::nullopt);
    store.ClearFilters();
    QCOMPARE(counts.size(), 1);
    QCOMPARE(counts.last().at(0).toLongLong(), 2);
    QCOMPARE(counts.last().at(1).toLongLong(), 3);
    QCOMPARE(displayedIdx(store), (QList<qint64>{1, 2, 3}));
    store.ShowLastCard();
    QCOMPARE(store.SelectedCardIdx(), u"3"_qs);
    QCOMPARE(store.SelectedSourceIdx(), u"1"_qs);
}

void TestCardStore::openFailures_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message");
    // Whether a database file exists after the failed attempt.
    QTest::addColumn<bool>("fileLeft");
    QTest::newRow("no data folder") << u"nodata"_qs << u"Error : DB Connection"_qs << false;
    // With the folder in place, the attempt to open leaves a file behind that has no tables. Both
    // tables are missing then, and the message names sources, so that table is the one reported
    // first.
    QTest::newRow("no database file") << u"nofile"_qs << u"Error : sources DB Connection"_qs << true;
    QTest::newRow("no contents table") << u"nocontents"_qs << u"Error : contents DB Connection"_qs << true;
    QTest::newRow("no sources table") << u"nosources"_qs << u"Error : sources DB Connection"_qs << true;
    // SQLite can open a file of any content and finds out that it is not a database only when it
    // first reads it. The store must still report this as a failed connection and leave the file
    // in place.
    QTest::newRow("not a database") << u"garbage"_qs << u"Error : DB Connection"_qs << true;
}

void TestCardStore::openFailures() {
    QFETCH(QString, setup);
    QFETCH(QString, message);
    QFETCH(bool, fileLeft);
    StoreFixture f;
    if (setup != u"nodata"_qs)
        f.makeDataFolder();
    // The setup names the table that is missing, so the statement below creates only the other
    // one.
    if (setup == u"nocontents"_qs || setup == u"nosources"_qs) {
        SqliteConnection db;
        QVERIFY(db.open(f.file));
        QVERIFY(
            db.execute(setup == u"nocontents"_qs
                           ? "CREATE TABLE sources (idx INTEGER PRIMARY KEY AUTOINCREMENT, source TEXT)"
                           : "CREATE TABLE contents (idx INTEGER PRIMARY KEY AUTOINCREMENT, citation TEXT, "
                             "source TEXT)"));
    } else if (setup == u"garbage"_qs) {
        QFile out(f.file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(4096, 'x'));
    }
    CardStore& store = f.makeStore();
    QCOMPARE(store.OpenCardStore(), std::optional<QString>(message));
    QCOMPARE(QFile::exists(f.file), fileLeft);
    // A store that did not open lists nothing.
    QCOMPARE(store.displaySet().contents().rowCount(), 0);
}

// Extra columns, another column order and other declared types must not matter, which holds only
// while the store addresses its columns by name.
void TestCardStore::opensTablesOfOtherTools() {
    StoreFixture f;
    f.makeDataFolder();
    SqliteConnection db;
    QVERIFY(db.open(f.file));
    // The column extra stands between the key and the citation, so reading the citation by its
    // position would return 7 instead of q.
    QVERIFY(db.execute("CREATE TABLE contents (idx INTEGER PRIMARY KEY AUTOINCREMENT, extra INTEGER, "
                       "citation MEMO, source VARCHAR(60), added DATETIME)"));
    QVERIFY(db.execute(
        "CREATE TABLE sources (idx INTEGER PRIMARY KEY AUTOINCREMENT, source VARCHAR(60), note TEXT)"));
    QVERIFY(db.execute("INSERT INTO contents(extra, citation, source) VALUES(7, 'q', 's')"));
    db.close();
    CardStore& store = f.makeStore();
    QCOMPARE(store.OpenCardStore(), std::nullopt);
    store.ClearFilters();
    store.ShowLastCard();
    const auto row = store.LocateSelectedCard();
    QVERIFY(row);
    QCOMPARE(row->citation, u"q"_qs);
    QCOMPARE(row->source, u"s"_qs);
    // Writing must work as well when the table has columns the store knows nothing about; extra,
    // added and note are simply left without a value.
    QVERIFY(store.InsertCard({.citation = u"q2"_qs, .source = u"s2"_qs}));
    QVERIFY(store.AddSourceIfAbsent(u"s2"_qs));
    QCOMPARE(ReadSourceList(f.file), QStringList{u"s2"_qs});
}

void TestCardStore::textsRoundTripExactly_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("apostrophe") << u"it's"_qs;
    // Would end a quoted literal and start a second statement if the text were pasted into the
    // SQL.
    QTest::newRow("quotes and semicolon") << u"\"a\"; DROP TABLE contents; --"_qs;
    // Both characters are wildcards in a LIKE pattern, but here they are plain text that must
    // match only itself.
    QTest::newRow("percent and underscore") << u"100% _done_"_qs;
    QTest::newRow("line breaks") << u"첫 줄\r\n둘째 줄\n셋째"_qs;
    QTest::newRow("empty") << QString();
    QTest::newRow("hangul and emoji") << u"사랑은 오래 참고 🙂"_qs;
    // Each of these characters takes three bytes in UTF-8, so the stored text is 6144 bytes long,
    // and twice that after the update.
    QTest::newRow("long") << QString(2048, u'가');
}

void TestCardStore::textsRoundTripExactly() {
    QFETCH(QString, text);
    StoreFixture f;
    QVERIFY(f.create());
    CardStore& store = f.makeStore();
    QCOMPARE(store.OpenCardStore(), std::nullopt);
    QVERIFY(store.InsertCard({.citation = text, .source = text}));
    QVERIFY(store.AddSourceIfAbsent(text));
    auto cards = ReadContentRows(f.file);
    QCOMPARE(cards.size(), 1);
    QCOMPARE(cards[0].citation, text);
    QCOMPARE(cards[0].source, text);
    QCOMPARE(ReadSourceList(f.file), QStringList{text});

    // Only the citation is doubled. The source stays equal to text, because the rename on the next
    // line has to find it by that exact value.
    QVERIFY(store.UpdateCard(u"1"_qs, {.citation = text + text, .source = text}));
    QVERIFY(store.RenameSourceInCards(text, u"x"_qs + text));
    cards = ReadContentRows(f.file);
    QCOMPARE(cards[0].citation, text + text);
    QCOMPARE(cards[0].source, u"x"_qs + text);
    // The second AddSourceIfAbsent with the same text finds it.
    QVERIFY(store.AddSourceIfAbsent(text));
    // Renaming the source in the cards left the source list alone, so the entry was still there to
    // be found and no second row was added.
    QCOMPARE(ReadSourceRows(f.file).size(), 1);
    // An empty text is stored as '' and never as NULL.
    SqliteConnection db;
    QVERIFY(db.open(f.file));
    // Asks SQLite directly, because a null QString compares equal to an empty one and the
    // comparisons above would accept a NULL column.
    SqliteStatement nulls(db, "SELECT count(*) FROM contents WHERE citation IS NULL OR source IS NULL");
    QCOMPARE(nulls.step(), SqliteStatement::Step::Row);
    QCOMPARE(nulls.columnInt64(0), 0);
}

void TestCardStore::idxTextMustBeAnInteger_data() {
    QTest::addColumn<QString>("idx");
    QTest::newRow("empty") << QString();
    QTest::newRow("blank") << u"  "_qs;
    QTest::newRow("word") << u"abc"_qs;
    // Pasted into a WHERE clause, this would match both cards, so the whole text must be checked
    // as a number before use.
    QTest::newRow("injection") << u"1 OR 1=1"_qs;
    // Must be refused rather than cut down to 1, which is the key of an existing card.
    QTest::newRow("decimal") << u"1.5"_qs;
}

void TestCardStore::idxTextMustBeAnInteger() {
    QFETCH(QString, idx);
    StoreFixture f;
    QVERIFY(f.create({{u"a"_qs, u"s"_qs}, {u"b"_qs, u"s"_qs}}));
    CardStore& store = f.makeStore();
    QCOMPARE(store.OpenCardStore(), std::nullopt);
    QVERIFY(!store.UpdateCard(idx, {.citation = u"x"_qs, .source = u"y"_qs}));
    QVERIFY(!store.UpdateCardSource(idx, u"y"_qs));
    QVERIFY(!store.DeleteCard(idx));
    // The text is checked after three refused calls, so a refusal must leave a reason behind and
    // not just return false.
    QVERIFY(!store.errorText().isEmpty());
    // Both cards must still be there, since a key that was misread could have changed or deleted
    // either of them.
    const auto cards = ReadContentRows(f.file);
    QCOMPARE(cards.size(), 2);
    QCOMPARE(cards[0].citation, u"a"_qs);
    QCOMPARE(cards[1].source, u"s"_qs);
}

void TestCardStore::statementsChangeTheRightRows() {
    StoreFixture f;
    QVERIFY(f.create({{u"a"_qs, u"S1"_qs}, {u"b"_qs, u"S2"_qs}, {u"c"_qs, u"S1"_qs}}, {u"S1"_qs, u"S2"_qs}));
    CardStore& store = f.makeStore();
    QCOMPARE(store.OpenCardStore(), std::nullopt);
    QVERIFY(store.UpdateCard(u"2"_qs, {.citation = u"b2"_qs, .source = u"S3"_qs}));
    QVERIFY(store.UpdateCardSource(u"3"_qs, u"S4"_qs));
    QVERIFY(store.DeleteCard(u"1"_qs));
    auto cards = ReadContentRows(f.file);
    QCOMPARE(cards.size(), 2);
    // Card 1 is gone, so the first row read back is card 2. Keys are not renumbered when a card is
    // deleted.
    QCOMPARE(cards[0].idx, 2);
    QCOMPARE(cards[0].citation, u"b2"_qs);
    QCOMPARE(cards[0].source, u"S3"_qs);
    QCOMPARE(cards[1].source, u"S4"_qs);
    QVERIFY(store.ClearSourceRows());
    QVERIFY(ReadSourceRows(f.file).isEmpty());
    // The counter of sources is not reset by clearing the rows.
    QVERIFY(store.AddSourceIfAbsent(u"S9"_qs));
    // Keys 1 and 2 were handed out before the rows were cleared, and AUTOINCREMENT goes on from
    // the highest key ever used. EmptySources differs in this: it restarts the numbering.
    QCOMPARE(ReadSourceRows(f.file).first().idx, 3);
}

void TestCardStore::renamesCompareWholeTextExactly() {
    StoreFixture f;
    // Beside the exact match A, the cards hold a variant in case, a longer text with the same
    // beginning and one with a trailing blank. Only the first may be renamed.
    QVERIFY(f.create({{u"a"_qs, u"A"_qs}, {u"b"_qs, u"a"_qs}, {u"c"_qs, u"AB"_qs}, {u"d"_qs, u"A "_qs}},
                     {u"A"_qs, u"a"_qs}));
    CardStore& store = f.makeStore();
    QCOMPARE(store.OpenCardStore(), std::nullopt);
    QVERIFY(store.RenameSourceInCards(u"A"_qs, u"B"_qs));
    QVERIFY(store.RenameSourceInList(u"A"_qs, u"B"_qs));
    QCOMPARE(ReadCardSources(f.file), (QStringList{u"B"_qs, u"a"_qs, u"AB"_qs, u"A "_qs}));
    QCOMPARE(ReadSourceList(f.file), (QStringList{u"B"_qs, u"a"_qs}));
}

void TestCardStore::emptyingKeepsCardKeysAndRestartsSourceNumbering() {
    StoreFixture f;
    QVERIFY(f.create({{u"a"_qs, u"A"_qs}, {u"b"_qs, u"B"_qs}}, {u"A"_qs, u"B"_qs}));
    CardStore& store = f.makeStore();
    QCOMPARE(store.OpenCardStore(), std::nullopt);
    QVERIFY(store.EmptyCards());
    QVERIFY(store.InsertCard({.citation = u"new"_qs, .source = u"N"_qs}));
    // The emptied cards keep their keys in the trash, so a new card never takes one of them.
    QCOMPARE(ReadContentRows(f.file).first().idx, 3);
    // Sources have no trash to protect, so their counter starts over and the next entry gets key 1
    // although 1 and 2 were used before.
    QVERIFY(store.EmptySources());
    QVERIFY(store.AddSourceIfAbsent(u"N"_qs));
    QCOMPARE(ReadSourceRows(f.file).first().idx, 1);
}

void TestCardStore::emptyingCardsIsAllOrNothing() {
    // The cards go to the trash in one transaction: when deleting them fails, the copies in the trash
    // go too and every card stays where it was.
    StoreFixture f;
    // The trigger makes each DELETE on contents fail, which stops the operation after it has begun
    // and forces a rollback.
    QVERIFY(
        f.create({{u"a"_qs, u"b"_qs}, {u"c"_qs, u"d"_qs}}, {},
                 {"CREATE TRIGGER keep BEFORE DELETE ON contents BEGIN SELECT RAISE(ABORT, 'kept'); END"}));
    CardStore& store = f.makeStore();
    QCOMPARE(store.OpenCardStore(), std::nullopt);
    FakeScreen screen;
    // The answer is queued before the command runs, because the command asks for confirmation
    // before it touches the cards.
    screen.answers << true;
    StoreCommands commands(store, screen);
    commands.emptyCards();
    QCOMPARE(screen.entries(u"message:"_qs), QStringList{u"Error : 인용구 목록을 비우지 못했습니다!"_qs});
    QCOMPARE(ReadContentRows(f.file).size(), 2);
    // A copy left in the trash would make the same card exist twice, once in the list and once
    // among the deleted ones.
    QCOMPARE(store.history().trashCount(), 0);
    // A failed emptying must not offer an undo step, since there is nothing to take back.
    QVERIFY(!store.history().undoStep());
}

// Follows one selection through inserts and deletes. The current card is kept by its key while it
// exists; otherwise the card now at its position is chosen, or the last one if the list has become
// shorter.
void TestCardStore::refreshKeepsOrReplacesCurrentRow() {
    StoreFixture f;
    QVERIFY(f.create({{u"1"_qs, u"s"_qs}, {u"2"_qs, u"s"_qs}, {u"3"_qs, u"s"_qs}, {u"4"_qs, u"s"_qs}}));
    CardStore& store = f.makeStore();
    QCOMPARE(store.OpenCardStore(), std::nullopt);
    store.ClearFilters();
    TableView& list = store.displaySet().contents();
    // Rows count from 0 and keys from 1, so row 1 is card 2.
    list.setCurrentRow(1);
    QCOMPARE(store.SelectedCardIdx(), u"2"_qs);
    QVERIFY(store.InsertCard({.citation = u"5"_qs, .source = u"s"_qs}));
    // The new card reaches the list only with the refresh, as its last row.
    QCOMPARE(list.rowCount(), 4);
    store.RefreshLists();
    QCOMPARE(displayedIdx(store), (QList<qint64>{1, 2, 3, 4, 5}));
    QCOMPARE(store.SelectedCardIdx(), u"2"_qs);

    // The list was 1, 2, 3, 4, 5 with row 1 current. Without card 2, row 1 holds card 3.
    QVERIFY(store.DeleteCard(u"2"_qs));
    store.RefreshLists();
    QCOMPARE(store.SelectedCardIdx(), u"3"_qs); // the card that took its place

    // The list is now 1, 3, 4, 5. Card 5 in row 3 is current, and after its deletion row 3 no
    // longer exists.
    list.setCurrentRow(list.rowCount() - 1);
    QVERIFY(store.DeleteCard(u"5"_qs));
    store.RefreshLists();
    QCOMPARE(store.SelectedCardIdx(), u"4"_qs); // the new last card

    for (const char16_t* idx : {u"1", u"3", u"4"})
        QVERIFY(store.DeleteCard(QString::fromUtf16(idx)));
    store.RefreshLists();
    // An empty list has no selection: the key is an empty text and locating the card yields
    // nothing, so callers have to test for both.
    QCOMPARE(store.SelectedCardIdx(), QString());
    QVERIFY(!store.LocateSelectedCard());
}

void TestCardStore::filterSurvivesRefreshAndClearFilters() {
    StoreFixture f;
    QVERIFY(f.create({{u"사랑은 오래 참고"_qs, u"성경"_qs},
                      {u"other"_qs, u"x"_qs},
                      {u"y"_qs, u"사랑의 기술"_qs},
                      {u"z"_qs, u"z"_qs}}));
    CardStore& store = f.makeStore();
    QCOMPARE(store.OpenCardStore(), std::nullopt);
    store.ClearFilters();
    TableView& list = store.displaySet().contents();
    // The pattern is matched against both text columns: card 1 is found by its citation and card 3
    // by its source.
    list.setFilter(u"%사랑%"_qs);
    QVERIFY(list.refresh());
    QCOMPARE(displayedIdx(store), (QList<qint64>{1, 3}));

    // The new card gets key 5 but does not match the filter, so the last card to show is still 3,
    // the last one in the filtered list.
    QVERIFY(store.InsertCard({.citation = u"no match"_qs, .source = u"n"_qs}));
    store.RefreshLists();
    store.ShowLastCard();
    QCOMPARE(displayedIdx(store), (QList<qint64>{1, 3}));
    QCOMPARE(store.SelectedCardIdx(), u"3"_qs);

    QSignalSpy cleared(&store, &CardStore::filtersCleared);
    store.ClearFilters();
    QCOMPARE(cleared.size(), 1);
    // ClearFilters sends its signal once, yet the displayed list keeps its rows. What it is seen
    // to clear here is the filter of the working set.
    QCOMPARE(displayedIdx(store), (QList<qint64>{1, 3}));
    QVERIFY(!store.workingSet().contents().isFiltered());
}

void TestCardStore::countsAreTotalsOfWholeStore() {
    StoreFixture f;
    QVERIFY(f.create({{u"a"_qs, u"s"_qs}, {u"b"_qs, u"s"_qs}, {u"c"_qs, u"t"_qs}}, {u"s"_qs, u"t"_qs}));
    CardStore& store = f.makeStore();
    QCOMPARE(store.OpenCardStore(), std::nullopt);
    // Only card 3 matches, so the list has one row while the totals must still say 2 sources and 3
    // cards.
    store.displaySet().contents().setFilter(u"%c%"_qs);
    QSignalSpy counts(&store, &CardStore::countsChanged);
    store.RefreshLists();
    QCOMPARE(store.displaySet().contents().rowCount(), 1);
    QCOMPARE(counts.last().at(0).toLongLong(), 2);
    QCOMPARE(counts.last().at(1).toLongLong(), 3);
    // Card 1 is hidden by the filter, but deleting it must still lower the total from 3 to 2.
    QVERIFY(store.DeleteCard(u"1"_qs));
    store.RefreshLists();
    QCOMPARE(counts.last().at(1).toLongLong(), 2);
}

void TestCardStore::locateFindsSelectionWhateverWorkingRow() {
    StoreFixture f;
    QVERIFY(f.create({{u"a"_qs, u"A"_qs}, {u"b"_qs, u"B"_qs}, {u"c"_qs, u"C"_qs}}, {u"A"_qs, u"B"_qs}));
    CardStore& store = f.makeStore();
    QCOMPARE(store.OpenCardStore(), std::nullopt);
    store.ClearFilters();
    // The two sets are deliberately put on different rows: the display on card 2, the working set
    // on card 3. Locating must go by the selected key and not by where the working set happens to
    // stand.
    store.displaySet().contents().setCurrentRow(1);
    store.workingSet().contents().last();
    const auto card = store.LocateSelectedCard();
    QVERIFY(card);
    QCOMPARE(card->citation, u"b"_qs);
    QCOMPARE(card->source, u"B"_qs);
    // Moving the workingSet never moves the selection.
    QCOMPARE(store.SelectedCardIdx(), u"2"_qs);

    // Sources follow the same rule as cards, with a selection of their own.
    store.displaySet().sources().setCurrentRow(1);
    const auto source = store.LocateSelectedSource();
    QVERIFY(source);
    QCOMPARE(source->source, u"B"_qs);
}

void TestCardStore::addSourceIfAbsentIsCaseSensitive() {
    StoreFixture f;
    QVERIFY(f.create({}, {u"Book"_qs}));
    CardStore& store = f.makeStore();
    QCOMPARE(store.OpenCardStore(), std::nullopt);
    // The list starts with one entry and the five calls add three: book, the text with a trailing
    // blank, and one empty text. The repeated Book and the second empty text are found and not
    // added again.
    QVERIFY(store.AddSourceIfAbsent(u"Book"_qs));
    QVERIFY(store.AddSourceIfAbsent(u"book"_qs));
    QVERIFY(store.AddSourceIfAbsent(u"Book "_qs));
    QVERIFY(store.AddSourceIfAbsent(QString()));
    QVERIFY(store.AddSourceIfAbsent(QString()));
    QCOMPARE(ReadSourceList(f.file), (QStringList{u"Book"_qs, u"book"_qs, u"Book "_qs, QString()}));
}

void TestCardStore::workingSetWalksInIdxOrder() {
    StoreFixture f;
    QVERIFY(f.create({{u"a"_qs, u"1"_qs}, {u"b"_qs, u"2"_qs}, {u"c"_qs, u"3"_qs}}));
    CardStore& store = f.makeStore();
    QCOMPARE(store.OpenCardStore(), std::nullopt);
    // Leaves a gap in the keys. The walk has to step from 1 to 3 without stopping or returning an
    // empty row.
    QVERIFY(store.DeleteCard(u"2"_qs));
    TableView& cards = store.workingSet().contents();
    QStringList walked;
    // Both first and next return false when there is no row to stand on, which ends the loop and
    // also covers an empty table. The current row may be read only while the last move returned
    // true.
    for (bool ok = cards.first(); ok; ok = cards.next())
        walked << cards.readCurrent()->source;
    QCOMPARE(walked, (QStringList{u"1"_qs, u"3"_qs}));
}

void TestCardStore::emptyCommandsAsk_data() {
    QTest::addColumn<bool>("cards");
    QTest::addColumn<bool>("answer");
    QTest::newRow("cards, yes") << true << true;
    QTest::newRow("cards, no") << true << false;
    QTest::newRow("sources, yes") << false << true;
    QTest::newRow("sources, no") << false << false;
}

void TestCardStore::emptyCommandsAsk() {
    QFETCH(bool, cards);
    QFETCH(bool, answer);
    StoreFixture f;
    QVERIFY(f.create({{u"a"_qs, u"A"_qs}}, {u"A"_qs}));
    CardStore& store = f.makeStore();
    QCOMPARE(store.OpenCardStore(), std::nullopt);
    QSignalSpy cleared(&store, &CardStore::filtersCleared);
    FakeScreen screen;
    screen.answers << answer;
    StoreCommands commands(store, screen);
    if (cards)
        commands.emptyCards();
    else
        commands.emptySources();
    const QString question = cards ? u"Quotarium의 모든 인용구 목록을 지금 비우시겠습니까?"_qs
                                   : u"Quotarium의 모든 출처 목록을 지금 비우시겠습니까?"_qs;
    // The log is compared as a whole, so it also proves that neither a refusal nor a successful
    // emptying shows a further message.
    QCOMPARE(screen.log, QStringList{u"ask:확인:"_qs + question});
    QCOMPARE(screen.askedIcons, QList<Screen::Icon>{Screen::Icon::Question});
    // Each command may touch only its own table: emptying the cards leaves the sources, and the
    // reverse.
    QCOMPARE(ReadContentRows(f.file).isEmpty(), cards && answer);
    QCOMPARE(ReadSourceRows(f.file).isEmpty(), !cards && answer);
    // The filters are cleared after a yes only; a refused question must leave the user's search as
    // it was.
    QCOMPARE(cleared.size(), answer ? 1 : 0);
}

void TestCardStore::secondCopyDoesNotFailAtOnce() {
    // Another connection holds a write lock briefly: the statement waits instead of failing.
    StoreFixture f;
    QVERIFY(f.create());
    CardStore& store = f.makeStore();
    QCOMPARE(store.OpenCardStore(), std::nullopt);
    SqliteConnection other;
    QVERIFY(other.open(f.file));
    // IMMEDIATE takes the write lock at once. A plain BEGIN would wait for the first write and
    // leave the insert nothing to wait for.
    QVERIFY(other.execute("BEGIN IMMEDIATE"));
    // A timer cannot fire while the insert blocks this thread, so release the lock from a thread.
    std::thread releaser([&other] {
        // Long enough for the insert to meet the lock, and it has to stay shorter than the time
        // the store is willing to wait.
        QThread::msleep(300);
        other.execute("COMMIT");
    });
    const bool inserted = store.InsertCard({.citation = u"a"_qs, .source = u"b"_qs});
    // Joined before the check, because a failing QVERIFY returns from the function and destroying
    // a thread that is still joinable ends the program.
    releaser.join();
    QVERIFY(inserted);
    QCOMPARE(ReadContentRows(f.file).size(), 1);
}

namespace {
// The bytes stored in a column of the first row, as the file holds them.
QByteArray storedBytes(const QString& file, const char* sql) {
    SqliteConnection db;
    // A file that cannot be opened, or a table without rows, gives an empty array. No expected
    // text is empty, so such a failure cannot pass for a match.
    if (!db.open(file))
        return {};
    SqliteStatement stmt(db, sql);
    if (stmt.step() != SqliteStatement::Step::Row)
        return {};
    // The query delivers the column through hex(), so the bytes arrive as plain digits and no text
    // decoding can alter them on the way.
    return QByteArray::fromHex(stmt.columnText(0).toLatin1());
}
} // namespace

void TestCardStore::textsReachTheFileAsShown_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // U+FFFE and U+FEFF are characters, not byte-order marks.
    QTest::newRow("leading U+FFFE") << u"\uFFFE사랑 love"_qs << u"\uFFFE사랑 love"_qs;
    QTest::newRow("leading U+FEFF") << u"\uFEFF사랑 love"_qs << u"\uFEFF사랑 love"_qs;
    QTest::newRow("U+FEFF inside") << u"a\uFEFFb"_qs << u"a\uFEFFb"_qs;
    QTest::newRow("U+FFFF") << u"\uFFFFz"_qs << u"\uFFFFz"_qs;
    // Stored in UTF-16 as the two units D83D and DC63. The rows below use the same two units alone
    // or in the wrong order.
    QTest::newRow("surrogate pair") << u"a\U0001F463b"_qs << u"a\U0001F463b"_qs;
    // A lone surrogate becomes U+FFFD; the characters around it stay.
    QTest::newRow("lone high surrogate inside") << QStringView(u"ab\xD83D"
                                                               u"cd")
                                                       .toString()
                                                << u"ab\uFFFDcd"_qs;
    QTest::newRow("lone high surrogate at the end") << QStringView(u"ab\xD83D").toString() << u"ab\uFFFD"_qs;
    QTest::newRow("lone high surrogate first") << QStringView(u"\xD83D"
                                                              u"가")
                                                      .toString()
                                               << u"\uFFFD가"_qs;
    // The literal is in two pieces because a \x escape takes in each hex digit that follows;
    // written together, the b would become part of the number.
    QTest::newRow("lone low surrogate") << QStringView(u"a\xDC63"
                                                       u"b")
                                               .toString()
                                        << u"a\uFFFDb"_qs;
    // Neither unit has its partner on the proper side, so each is replaced separately and the
    // result has two replacement characters.
    QTest::newRow("pair reversed") << QStringView(u"\xDC63\xD83D").toString() << u"\uFFFD\uFFFD"_qs;
    // Has 59 letters and the first half of an emoji, which is what remains when a text is cut
    // after 60 units in the middle of a pair.
    QTest::newRow("half an emoji at 60 characters")
        << QString(59, u'a') + QChar(0xD83D) << QString(59, u'a') + QChar(0xFFFD);
}

void TestCardStore::textsReachTheFileAsShown() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    StoreFixture f;
    QVERIFY(f.create());
    CardStore& store = f.makeStore();
    QCOMPARE(store.OpenCardStore(), std::nullopt);
    QVERIFY(store.InsertCard({.citation = text, .source = text}));
    QVERIFY(store.AddSourceIfAbsent(text));
    // The file holds the UTF-8 of what the user sees, as another program reads it.
    const QByteArray utf8 = shown.toUtf8();
    // Compared as bytes, since reading the column back as text could hide a wrong encoding that is
    // undone by the same mistake.
    QCOMPARE(storedBytes(f.file, "SELECT hex(citation) FROM contents"), utf8);
    QCOMPARE(storedBytes(f.file, "SELECT hex(source) FROM contents"), utf8);
    QCOMPARE(storedBytes(f.file, "SELECT hex(source) FROM sources"), utf8);
    // The lists read it back unchanged.
    store.RefreshLists();
    TableView& cards = store.displaySet().contents();
    QCOMPARE(cards.rowCount(), 1);
    const auto row = cards.readRow(cards.idxAt(0));
    QVERIFY(row);
    QCOMPARE(row->citation, shown);
    QCOMPARE(row->source, shown);
    // The same text finds its entry again, and a search for it finds the card.
    QVERIFY(store.AddSourceIfAbsent(text));
    // The lookup was given the raw text while the file holds the replaced one. It finds the entry
    // only if the text is converted before it is compared, otherwise a duplicate would appear.
    QCOMPARE(ReadSourceList(f.file), QStringList{shown});
    // The bar keeps the two copies apart. For the reversed pair, joining them directly would put
    // D83D before DC63 and form a valid emoji in the middle.
    QVERIFY(store.UpdateCard(u"1"_qs, {.citation = text + u'|' + text, .source = text}));
    QCOMPARE(storedBytes(f.file, "SELECT hex(citation) FROM contents"), utf8 + '|' + utf8);
    // The pattern also holds the raw text, so a search needs the same conversion as a write to
    // match what was stored.
    cards.setFilter(u'%' + text + u'%');
    QVERIFY(cards.refresh());
    QCOMPARE(cards.rowCount(), 1);
}

void TestCardStore::emptyingShrinksTheFile_data() {
    // Emptied cards stay in the file, in the trash; the source list is gone for good.
    QTest::addColumn<bool>("cards");
    QTest::newRow("sources") << false;
}

void TestCardStore::emptyingShrinksTheFile() {
    QFETCH(bool, cards);
    StoreFixture f;
    QList<std::pair<QString, QString>> many;
    QStringList sources;
    for (int i = 0; i < 2000; ++i) {
        // Makes each text unique by its number and at least 1200 bytes long in UTF-8, from 400
        // characters of three bytes each.
        const QString text = QString::number(i) + QString(400, u'가');
        if (cards)
            many.append({text, u"출처"_qs});
        else
            sources << text;
    }
    QVERIFY(f.create(many, sources));
    const qint64 full = QFileInfo(f.file).size();
    // Makes sure the file really is over 2.4 million bytes before it is emptied, so the later
    // comparison with a twentieth of its size means something.
    QVERIFY(full > 2000 * 1200);
    CardStore& store = f.makeStore();
    QCOMPARE(store.OpenCardStore(), std::nullopt);
    FakeScreen screen;
    screen.answers << true;
    StoreCommands commands(store, screen);
    if (cards)
        commands.emptyCards();
    else
        commands.emptySources();
    // The commands report a failure through a message, so an empty list shows that the emptying
    // went through.
    QCOMPARE(screen.entries(u"message:"_qs), QStringList());
    // The space of the deleted rows is given back to the disk.
    QVERIFY2(QFileInfo(f.file).size() < full / 20, qPrintable(QString::number(QFileInfo(f.file).size())));
    // And numbering starts again at 1.
    if (cards) {
        QVERIFY(store.InsertCard({.citation = u"새"_qs, .source = u"출처"_qs}));
        QCOMPARE(ReadContentRows(f.file).first().idx, 1);
    } else {
        QVERIFY(store.AddSourceIfAbsent(u"새"_qs));
        // Key 1 was used before, along with 1999 others, so getting it again shows that the
        // counter was reset as well.
        QCOMPARE(ReadSourceRows(f.file).first().idx, 1);
    }
}

void TestCardStore::caseInsensitiveColumnsStayExact() {
    // Another tool may declare the text columns COLLATE NOCASE; every comparison of the store still
    // compares the whole text exactly.
    StoreFixture f;
    QVERIFY(f.makeDataFolder());
    // Under NOCASE a plain comparison in SQL takes Book, BOOK and book for the same text, so each
    // statement has to ask for an exact comparison itself.
    QVERIFY(CreateTestDatabase(f.file, {{u"1"_qs, u"Book"_qs}, {u"2"_qs, u"BOOK"_qs}, {u"3"_qs, u"book"_qs}},
                               {u"Book"_qs, u"book"_qs}, u"TEXT COLLATE NOCASE"_qs));
    CardStore& store = f.makeStore();
    QCOMPARE(store.OpenCardStore(), std::nullopt);
    // BOOK is missing from the list in this spelling and is added as the third entry. The next
    // call finds book and adds nothing.
    QVERIFY(store.AddSourceIfAbsent(u"BOOK"_qs));
    QVERIFY(store.AddSourceIfAbsent(u"book"_qs));
    QCOMPARE(ReadSourceList(f.file), (QStringList{u"Book"_qs, u"book"_qs, u"BOOK"_qs}));
    QVERIFY(store.RenameSourceInCards(u"book"_qs, u"Novel"_qs));
    QVERIFY(store.RenameSourceInList(u"book"_qs, u"Novel"_qs));
    // Only card 3 had exactly this spelling. A comparison following the column would have renamed
    // all three cards.
    QCOMPARE(ReadCardSources(f.file), (QStringList{u"Book"_qs, u"BOOK"_qs, u"Novel"_qs}));
    QCOMPARE(ReadSourceList(f.file), (QStringList{u"Book"_qs, u"Novel"_qs, u"BOOK"_qs}));
}

void TestCardStore::nulNeverReachesTheFile_data() {
    QTest::addColumn<QString>("write");
    QTest::newRow("InsertCard") << u"InsertCard"_qs;
    QTest::newRow("UpdateCard") << u"UpdateCard"_qs;
    QTest::newRow("UpdateCardSource") << u"UpdateCardSource"_qs;
    QTest::newRow("RenameSourceInCards") << u"RenameSourceInCards"_qs;
    QTest::newRow("RenameSourceInList") << u"RenameSourceInList"_qs;
    QTest::newRow("AddSourceIfAbsent") << u"AddSourceIfAbsent"_qs;
    QTest::newRow("batch insert") << u"batch"_qs;
}

// U+0000 (pasted into the editor, or brought by a file) is dropped from every text the store writes;
// the rest of the text stays. A card that already holds one, put there by another program, is still
// found by its old text.
void TestCardStore::nulNeverReachesTheFile() {
    QFETCH(QString, write);
    // The literal carries its length, so the zero characters at the start, in the middle and at
    // the end survive. Without them the text is ab, the value expected below.
    const QString withNul = QString(u"\0a\0b\0"_qs);
    const QString other = QString(u"old\0source"_qs);
    StoreFixture f;
    // The card and the list entry already contain a zero character, which lets the renames prove
    // that such an old text can still be matched.
    QVERIFY(f.create({{u"q"_qs, other}}, {other}));
    CardStore& store = f.makeStore();
    QCOMPARE(store.OpenCardStore(), std::nullopt);
    FakeScreen screen;
    bool ok = false;
    // These three start as the untouched contents of the file. Each branch below changes just
    // those that its write is expected to alter, so the checks also catch side effects on the
    // others.
    QString citation = u"q"_qs;
    QString source = other;
    QString listed = other;
    if (write == u"InsertCard") {
        // The original card is deleted so that the inserted one is the only row left, as the
        // shared checks expect. The source list stays as it was, because InsertCard does not add
        // to it.
        ok = store.InsertCard({.citation = withNul, .source = withNul}) && store.DeleteCard(u"1"_qs);
        citation = source = u"ab"_qs;
    } else if (write == u"UpdateCard") {
        ok = store.UpdateCard(u"1"_qs, {.citation = withNul, .source = withNul});
        citation = source = u"ab"_qs;
    } else if (write == u"UpdateCardSource") {
        ok = store.UpdateCardSource(u"1"_qs, withNul);
        source = u"ab"_qs;
    } else if (write == u"RenameSourceInCards") {
        // The old text is passed with its zero character. Dropping it here as well would look for
        // oldsource and miss the card.
        ok = store.RenameSourceInCards(other, withNul);
        source = u"ab"_qs;
    } else if (write == u"RenameSourceInList") {
        ok = store.RenameSourceInList(other, withNul);
        listed = u"ab"_qs;
    } else if (write == u"AddSourceIfAbsent") {
        // Found again by the same text.
        ok =
            store.AddSourceIfAbsent(withNul) && store.AddSourceIfAbsent(withNul) && store.DeleteCard(u"1"_qs);
        listed = u"ab"_qs;
    } else {
        CardBatchInserter inserter(store, screen);
        // With this option the batch also enters the source of each card in the list, so that path
        // has to drop the zero characters too.
        inserter.setAddSources(true);
        ok = !inserter.insert({{.citation = withNul, .source = withNul}}).failed && store.DeleteCard(u"1"_qs);
        citation = source = u"ab"_qs;
    }
    QVERIFY2(ok, qPrintable(store.errorText()));
    const QList<Card> cards = ReadContentRows(f.file);
    const QStringList sources = ReadSourceList(f.file);
    // This write creates no card and the original was deleted, so the checks on a remaining card
    // cannot apply. Two calls with the same text must have added a single entry behind the old
    // one.
    if (write == u"AddSourceIfAbsent") {
        QVERIFY(cards.isEmpty());
        QCOMPARE(sources, (QStringList{other, listed}));
        return;
    }
    QCOMPARE(cards.size(), 1);
    QCOMPARE(cards[0].citation, citation);
    QCOMPARE(cards[0].source, source);
    if (write == u"batch")
        QCOMPARE(sources, (QStringList{other, u"ab"_qs}));
    else
        QCOMPARE(sources, QStringList{listed});
}

// Provides a QCoreApplication without any GUI, so the code run by these cases must not create
// widgets.
QTEST_GUILESS_MAIN(TestCardStore)
#include "test_cardstore.moc"
