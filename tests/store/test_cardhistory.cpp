/*
 * Checks that changes to the cards can be undone and redone, and that removed cards wait in the
 * trash. The tests make changes through a CardStore, then compare the rows of the file, keys
 * included, with what was there before or after. The history lives in tables of the same file, so
 * some tests close and reopen the store between steps. Others write to the file directly, as
 * another program would, to see that undo and redo keep off cards that are not theirs.
 */
#include "store/CardBatchInserter.h"
#include "store/CardHistory.h"
#include "store/CardStore.h"
#include "store/SqliteDb.h"
#include "support/CountingEventPump.h"
#include "support/StoreFixture.h"
#include "support/TestDatabase.h"

#include <QTest>

using namespace quotarium;

namespace {
using Cards = QList<std::pair<QString, QString>>;

// These get the keys 1, 2 and 3. Source A is on cards 1 and 3, so a rename touches two cards with
// an unrelated one between them.
const Cards Start{{u"a"_qs, u"A"_qs}, {u"b"_qs, u"B"_qs}, {u"c"_qs, u"A"_qs}};

// Every card with its key, as another program reads the file.
QStringList rows(const QString& file) {
    // The key leads each line, as in "2|b|B": a card that came back under another key would count
    // as a difference.
    QStringList list;
    for (const Card& row : ReadContentRows(file))
        list << QString::number(row.idx) + u'|' + row.citation + u'|' + row.source;
    return list;
}

// Gives -1 when the file can't be opened or no row comes, which no count(*) can return, so a
// failed query is not taken for zero.
qint64 countOf(const QString& file, const char* sql) {
    SqliteConnection db;
    if (!db.open(file))
        return -1;
    SqliteStatement stmt(db, sql);
    return stmt.step() == SqliteStatement::Step::Row ? stmt.columnInt64(0) : -1;
}

QList<Card> imported(int count, const QString& prefix) {
    QList<Card> cards;
    for (int i = 1; i <= count; ++i)
        cards.append({.citation = prefix + QString::number(i), .source = u"I"_qs});
    return cards;
}

// Makes one change of the cards through the store.
bool change(CardStore& store, const QString& what) {
    // Of the changes below, import and replace go through this inserter; the others call the store
    // directly.
    CountingEventPump events;
    CardBatchInserter inserter(store, events);
    inserter.setAddSources(true);
    if (what == u"add")
        return store.InsertCard({.citation = u"new"_qs, .source = u"N"_qs});
    if (what == u"modify")
        return store.UpdateCard(u"2"_qs, {.citation = u"changed"_qs, .source = u"C"_qs});
    if (what == u"paste source")
        return store.UpdateCardSource(u"2"_qs, u"P"_qs);
    if (what == u"delete")
        return store.DeleteCard(u"2"_qs);
    if (what == u"rename")
        return store.RenameSourceInCards(u"A"_qs, u"Z"_qs);
    if (what == u"empty")
        return store.EmptyCards();
    if (what == u"import") {
        // Several transactions, one step.
        inserter.setMaxBatchCards(2);
        // Five cards in twos take three transactions, and the action set here is the one the whole
        // import is recorded under.
        inserter.setHistory(CardHistory::Action::Import);
        return !inserter.insert(imported(5, u"i"_qs)).failed;
    }
    if (what == u"replace")
        return !inserter.replace(imported(2, u"r"_qs)).failed;
    // A name without a branch fails the caller's QVERIFY instead of passing as a change that did
    // nothing.
    return false;
}
} // namespace

class TestCardHistory : public QObject {
    Q_OBJECT
private slots:
    void undoAndRedoEachChange_data();
    void undoAndRedoEachChange();
    void undoSurvivesRestart();
    void newChangeDropsTheRedo();
    void keepsTheLastHundredSteps();
    void failedChangeMakesNoStep();
    void stoppedImportIsOneStep();
    void undoOfAnImportLeavesOtherProgramsCards();
    void redoOfAnEmptyingTakesOnlyItsCards();
    void stepsOfTheEarlierLayoutUndoAsBefore();
    void trashRestoresWithOriginalKeys();
    void trashForgetsOldCardsAtStart();
    void tablesArePlain();
};

// The names choose the branches of change(). Cards reach the trash when they leave the table, so a
// card modified or renamed in place counts as 0, while emptying or replacing the three starting
// cards counts as 3.
void TestCardHistory::undoAndRedoEachChange_data() {
    QTest::addColumn<QString>("what");
    // Cards the change moved to the trash (after it, and after its undo: none).
    QTest::addColumn<int>("trashed");
    QTest::newRow("add") << u"add"_qs << 0;
    QTest::newRow("modify") << u"modify"_qs << 0;
    QTest::newRow("paste source") << u"paste source"_qs << 0;
    QTest::newRow("delete") << u"delete"_qs << 1;
    QTest::newRow("rename over many cards") << u"rename"_qs << 0;
    QTest::newRow("empty") << u"empty"_qs << 3;
    QTest::newRow("import in batches") << u"import"_qs << 0;
    QTest::newRow("replace (restore)") << u"replace"_qs << 3;
}

void TestCardHistory::undoAndRedoEachChange() {
    QFETCH(QString, what);
    QFETCH(int, trashed);
    StoreFixture f;
    QVERIFY(f.open(Start, {u"A"_qs, u"B"_qs}));
    CardStore& store = *f.store;
    const QStringList before = rows(f.file);
    // Opening the store and filling it with the starting cards must not leave a step behind.
    QVERIFY(!store.history().undoStep());
    QVERIFY(change(store, what));
    const QStringList after = rows(f.file);
    // Without a real difference the comparisons after undo and redo would pass by themselves.
    QVERIFY(after != before);
    QCOMPARE(store.history().trashCount(), trashed);

    QVERIFY(store.Undo());
    QCOMPARE(rows(f.file), before);
    QCOMPARE(store.history().trashCount(), 0);
    // One undo has used up the history, which shows that a change made in several transactions was
    // recorded as a single step.
    QVERIFY(!store.history().undoStep());
    // Redo must give the same rows as the change did, with the same keys, and not insert the cards
    // anew under later ones.
    QVERIFY(store.Redo());
    QCOMPARE(rows(f.file), after);
    QCOMPARE(store.history().trashCount(), trashed);
    QVERIFY(!store.history().redoStep());
    // Undoes a second time, as a redone step has to be as complete as it was when first made.
    QVERIFY(store.Undo());
    QCOMPARE(rows(f.file), before);
    // The lists follow.
    store.RefreshLists();
    QCOMPARE(store.displaySet().contents().rowCount(), before.size());
}

void TestCardHistory::undoSurvivesRestart() {
    StoreFixture f;
    QVERIFY(f.open(Start));
    QVERIFY(f.store->DeleteCard(u"2"_qs));
    QVERIFY(f.store->InsertCard({.citation = u"d"_qs, .source = u"D"_qs}));
    // Destroying the store drops whatever it held in memory, so the steps found after the
    // reopening come from the file.
    f.store.reset();
    QVERIFY(f.open());
    CardStore& store = *f.store;
    // The newest step comes first: the added card is undone before the deletion made ahead of it.
    QCOMPARE(store.history().undoStep()->action, CardHistory::Action::Add);
    QVERIFY(store.Undo());
    QVERIFY(store.Undo());
    // The deleted card is back with its own key.
    QCOMPARE(rows(f.file), (QStringList{u"1|a|A"_qs, u"2|b|B"_qs, u"3|c|A"_qs}));
    f.store.reset();
    QVERIFY(f.open());
    // Redo runs the other way round, oldest undone step first, so the deletion comes before the
    // insert. Card d then returns as 4, the key it had.
    QCOMPARE(f.store->history().redoStep()->action, CardHistory::Action::Delete);
    QVERIFY(f.store->Redo());
    QVERIFY(f.store->Redo());
    QCOMPARE(rows(f.file), (QStringList{u"1|a|A"_qs, u"3|c|A"_qs, u"4|d|D"_qs}));
}

void TestCardHistory::newChangeDropsTheRedo() {
    StoreFixture f;
    QVERIFY(f.open(Start));
    CardStore& store = *f.store;
    // This card gets key 4, and its undo leaves a step to redo until the update below replaces it.
    QVERIFY(store.InsertCard({.citation = u"d"_qs, .source = u"D"_qs}));
    QVERIFY(store.Undo());
    QVERIFY(store.history().redoStep());
    QVERIFY(store.UpdateCard(u"1"_qs, {.citation = u"x"_qs, .source = u"X"_qs}));
    QVERIFY(!store.history().redoStep());
    // Redo reports false when there is no step to take.
    QVERIFY(!store.Redo());
    // Nothing of the dropped step stays in the file, and its key is not given again.
    QCOMPARE(countOf(f.file, "SELECT count(*) FROM card_history_cards WHERE step <> "
                             "(SELECT max(step) FROM card_history)"),
             0);
    // Key 4 belonged to the dropped card, so this one must get 5, although the table holds nothing
    // above 3.
    QVERIFY(store.InsertCard({.citation = u"e"_qs, .source = u"E"_qs}));
    QCOMPARE(ReadContentRows(f.file).last().idx, 5);
}

void TestCardHistory::keepsTheLastHundredSteps() {
    StoreFixture f;
    QVERIFY(f.open());
    CardStore& store = *f.store;
    // Five more steps than are kept, so the five oldest must be dropped along the way.
    for (int i = 0; i < CardHistory::KeptSteps + 5; ++i)
        QVERIFY(store.InsertCard({.citation = QString::number(i), .source = u"S"_qs}));
    QCOMPARE(countOf(f.file, "SELECT count(*) FROM card_history"), CardHistory::KeptSteps);
    for (int i = 0; i < CardHistory::KeptSteps; ++i)
        QVERIFY(store.Undo());
    QVERIFY(!store.history().undoStep());
    // The first five cards remain because their steps are gone; undo can reach no further back
    // than the steps still kept.
    QCOMPARE(ReadContentRows(f.file).size(), 5);
}

void TestCardHistory::failedChangeMakesNoStep() {
    StoreFixture f;
    // The trigger refuses any update of a card, so both the single change and the rename fail
    // inside the database.
    QVERIFY(
        f.open(Start, {},
               {"CREATE TRIGGER no_update BEFORE UPDATE ON contents BEGIN SELECT RAISE(ABORT, 'no'); END"}));
    CardStore& store = *f.store;
    QVERIFY(!store.UpdateCard(u"1"_qs, {.citation = u"x"_qs, .source = u"X"_qs}));
    QVERIFY(!store.RenameSourceInCards(u"A"_qs, u"Z"_qs));
    // Changes that find nothing to change make no step either.
    QVERIFY(store.DeleteCard(u"99"_qs));
    // Success here means that nothing went wrong, not that a card was found: neither call has a
    // card to act on, and both return true.
    QVERIFY(store.RenameSourceInCards(u"none"_qs, u"Z"_qs));
    QVERIFY(!store.history().undoStep());
    // A failed change must also take back the rows it had put aside for its undo.
    QCOMPARE(countOf(f.file, "SELECT count(*) FROM card_history_cards"), 0);
}

void TestCardHistory::stoppedImportIsOneStep() {
    // An import that fails half-way keeps the cards before the failure, and one undo takes them all.
    StoreFixture f;
    QVERIFY(f.open(Start, {},
                   {"CREATE TRIGGER no_bad BEFORE INSERT ON contents WHEN NEW.citation = 'i4' "
                    "BEGIN SELECT RAISE(ABORT, 'bad'); END"}));
    CountingEventPump events;
    CardBatchInserter inserter(*f.store, events);
    // The batches are i1 and i2, then i3 and i4. The refusal of i4 falls in the second one, so i3
    // has to survive a failure within its own batch.
    inserter.setMaxBatchCards(2);
    inserter.setHistory(CardHistory::Action::TextImport);
    const CardBatchInserter::Result result = inserter.insert(imported(5, u"i"_qs));
    QVERIFY(result.failed);
    QCOMPARE(result.inserted, 3);
    // The three starting cards and the three imported before the failure.
    QCOMPARE(ReadContentRows(f.file).size(), 6);
    QCOMPARE(f.store->history().undoStep()->action, CardHistory::Action::TextImport);
    QVERIFY(f.store->Undo());
    QCOMPARE(rows(f.file), (QStringList{u"1|a|A"_qs, u"2|b|B"_qs, u"3|c|A"_qs}));
    QVERIFY(!f.store->history().undoStep());
}

void TestCardHistory::undoOfAnImportLeavesOtherProgramsCards() {
    // Another program (or a second window on the same folder) stores cards while an import runs: their
    // keys fall between the import's batches, and neither undo nor redo of the import touches them.
    StoreFixture f;
    QVERIFY(f.open(Start));
    CountingEventPump events;
    int outside = 0;
    // Runs each time the inserter lets events through, which is between its batches, so every call
    // puts one foreign card right after the batch just stored.
    events.onProcessEvents = [&] {
        const QByteArray sql = "INSERT INTO contents(citation, source) VALUES('o" +
                               QByteArray::number(++outside) + "', 'Other')";
        QVERIFY(ExecuteOn(f.file, sql.constData()));
    };
    CardBatchInserter inserter(*f.store, events);
    inserter.setMaxBatchCards(2);
    inserter.setHistory(CardHistory::Action::Import);
    QVERIFY(!inserter.insert(imported(5, u"i"_qs)).failed);
    events.onProcessEvents = nullptr;
    // From here on this name hides the function imported(), so the list of cards had to be made
    // before it.
    const QStringList imported = rows(f.file);
    QCOMPARE(imported,
             (QStringList{u"1|a|A"_qs, u"2|b|B"_qs, u"3|c|A"_qs, u"4|i1|I"_qs, u"5|i2|I"_qs, u"6|o1|Other"_qs,
                          u"7|i3|I"_qs, u"8|i4|I"_qs, u"9|o2|Other"_qs, u"10|i5|I"_qs, u"11|o3|Other"_qs}));
    // The import owns the keys 4, 5, 7, 8 and 10. A step remembered as the span from 4 to 10 would
    // take the foreign cards 6 and 9 with it.
    const QStringList withoutImport{u"1|a|A"_qs,      u"2|b|B"_qs,      u"3|c|A"_qs,
                                    u"6|o1|Other"_qs, u"9|o2|Other"_qs, u"11|o3|Other"_qs};

    CardStore& store = *f.store;
    QVERIFY(store.Undo());
    QCOMPARE(rows(f.file), withoutImport);
    QVERIFY(store.Redo());
    QCOMPARE(rows(f.file), imported);
    QVERIFY(store.Undo());
    // A new change drops the redo and with it the kept cards: the other program's cards stay.
    QVERIFY(store.InsertCard({.citation = u"d"_qs, .source = u"D"_qs}));
    // The new card gets 12, above the last key in the file, and cards 6, 9 and 11 are untouched.
    QCOMPARE(rows(f.file), withoutImport + QStringList{u"12|d|D"_qs});
}

void TestCardHistory::redoOfAnEmptyingTakesOnlyItsCards() {
    // Cards 1 and 3 are emptied; after the undo another program puts a card under the free key 2. The
    // redo empties what the emptying took, not every key between its first and last card.
    StoreFixture f;
    QVERIFY(f.open(Start));
    CardStore& store = *f.store;
    // Deleted behind the store's back, so there is no step and no trash entry for card 2; the
    // emptying below takes 1 and 3.
    QVERIFY(ExecuteOn(f.file, "DELETE FROM contents WHERE idx = 2"));
    QVERIFY(store.EmptyCards());
    QVERIFY(store.Undo());
    QCOMPARE(rows(f.file), (QStringList{u"1|a|A"_qs, u"3|c|A"_qs}));
    QVERIFY(ExecuteOn(f.file, "INSERT INTO contents(idx, citation, source) VALUES(2, 'other', 'O')"));
    QVERIFY(store.Redo());
    // Had the redo worked on the span from 1 to 3, the foreign card would be gone too.
    QCOMPARE(rows(f.file), QStringList{u"2|other|O"_qs});
    // Just the two cards that the emptying took, not the foreign one.
    QCOMPARE(store.history().trashCount(), 2);
    QVERIFY(store.Undo());
    QCOMPARE(rows(f.file), (QStringList{u"1|a|A"_qs, u"2|other|O"_qs, u"3|c|A"_qs}));
}

void TestCardHistory::stepsOfTheEarlierLayoutUndoAsBefore() {
    // A file whose history was written before steps kept their keys one by one: each step names one
    // span of keys in its own row, and undo and redo read it as that span.
    StoreFixture f;
    // Writes the file without opening a store, so the history tables can be laid out by hand
    // before the store first sees them.
    QVERIFY(f.create(Start));
    for (const char* sql :
         {"CREATE TABLE card_history (step INTEGER PRIMARY KEY AUTOINCREMENT, action INTEGER NOT NULL, done "
          "INTEGER NOT NULL, added_from INTEGER, added_to INTEGER, removed_from INTEGER, removed_to INTEGER, "
          "made_at INTEGER NOT NULL)",
          "CREATE TABLE card_history_cards (step INTEGER NOT NULL, idx INTEGER NOT NULL, citation TEXT, "
          "source "
          "TEXT, PRIMARY KEY (step, idx)) WITHOUT ROWID",
          "CREATE TABLE card_trash (idx INTEGER PRIMARY KEY, citation TEXT, source TEXT, deleted_at INTEGER "
          "NOT "
          "NULL, step INTEGER)",
          // Step 1 moved card 2 to the trash; step 2 imported cards 4 and 5.
          "INSERT INTO card_trash VALUES(2, 'b', 'B', strftime('%s', 'now'), 1)",
          "DELETE FROM contents WHERE idx = 2",
          "INSERT INTO card_history(step, action, done, removed_from, removed_to, made_at) VALUES(1, 4, 1, "
          "2, 2, 0)",
          "INSERT INTO contents(idx, citation, source) VALUES(4, 'i1', 'I'), (5, 'i2', 'I')",
          "INSERT INTO card_history(step, action, done, added_from, added_to, made_at) VALUES(2, 7, 1, 4, 5, "
          "0)"})
        QVERIFY2(ExecuteOn(f.file, sql), sql);
    // Opening must accept the tables as they stand; the steps in them have to stay usable.
    f.makeStore();
    QVERIFY(!f.store->OpenCardStore());
    CardStore& store = *f.store;
    // Step 2 goes first: its added span from 4 to 5 is removed. The second undo takes card 2 back
    // out of the trash, as named by step 1's removed span from 2 to 2.
    QVERIFY(store.Undo());
    QCOMPARE(rows(f.file), (QStringList{u"1|a|A"_qs, u"3|c|A"_qs}));
    QVERIFY(store.Undo());
    QCOMPARE(rows(f.file), (QStringList{u"1|a|A"_qs, u"2|b|B"_qs, u"3|c|A"_qs}));
    QVERIFY(store.Redo());
    QVERIFY(store.Redo());
    QCOMPARE(rows(f.file), (QStringList{u"1|a|A"_qs, u"3|c|A"_qs, u"4|i1|I"_qs, u"5|i2|I"_qs}));
    // After both redos card 2 is in the trash again, as it was when the file was written.
    QCOMPARE(store.history().trashCount(), 1);
}

void TestCardHistory::trashRestoresWithOriginalKeys() {
    StoreFixture f;
    QVERIFY(f.open(Start));
    CardStore& store = *f.store;
    // Three separate deletions, so each card can be restored or removed from the trash on its own.
    QVERIFY(store.DeleteCard(u"1"_qs));
    QVERIFY(store.DeleteCard(u"2"_qs));
    QVERIFY(store.DeleteCard(u"3"_qs));
    CardHistory& history = store.history();
    QCOMPARE(history.trash(QString(), 10).size(), 3);
    // Found by either text, whatever the letter case; % is a plain character.
    QCOMPARE(history.trash(u"b"_qs, 10).size(), 1);
    // Card 1 matches by both texts and card 3 by its source A; card 2 holds no such letter.
    QCOMPARE(history.trash(u"a"_qs, 10).size(), 2);
    QCOMPARE(history.trash(u"%"_qs, 10).size(), 0);
    // Restores by key, regardless of the order of deletion: card 2 comes back while 1 and 3 stay
    // in the trash.
    QVERIFY(store.RestoreFromTrash({2}));
    QCOMPARE(rows(f.file), QStringList{u"2|b|B"_qs});
    // This removes the card for good, so of the three just card 3 is left in the trash.
    QVERIFY(history.deleteFromTrash({1}));
    QCOMPARE(history.trash(QString(), 10).size(), 1);
    QCOMPARE(history.trash(QString(), 10).first().card.idx, 3);
    QVERIFY(history.emptyTrash());
    QCOMPARE(history.trashCount(), 0);
    // The key of a card gone for good is not given again.
    QVERIFY(store.InsertCard({.citation = u"d"_qs, .source = u"D"_qs}));
    // The table holds just card 2 by now, so counting on from its highest key would give 3, which
    // belonged to a removed card. The new one must get 4.
    QCOMPARE(ReadContentRows(f.file).last().idx, 4);
}

void TestCardHistory::trashForgetsOldCardsAtStart() {
    StoreFixture f;
    QVERIFY(f.open(Start));
    QVERIFY(f.store->DeleteCard(u"1"_qs));
    QVERIFY(f.store->DeleteCard(u"2"_qs));
    // Old cards are dropped when a store opens, so it is closed while their dates are moved back.
    f.store.reset();
    const qint64 day = 24 * 60 * 60;
    // Card 1 is made a minute older than the limit and card 2, below, a minute younger. The margin
    // on both sides keeps the short time the test itself takes from tipping either one over.
    const QByteArray old = "UPDATE card_trash SET deleted_at = deleted_at - " +
                           QByteArray::number(CardHistory::TrashDays * day + 60) + " WHERE idx = 1";
    QVERIFY(ExecuteOn(f.file, old.constData()));
    const QByteArray recent = "UPDATE card_trash SET deleted_at = deleted_at - " +
                              QByteArray::number(CardHistory::TrashDays * day - 60) + " WHERE idx = 2";
    QVERIFY(ExecuteOn(f.file, recent.constData()));
    QVERIFY(f.open());
    const QList<CardHistory::TrashedCard> left = f.store->history().trash(QString(), 10);
    QCOMPARE(left.size(), 1);
    QCOMPARE(left.first().card.idx, 2);
}

void TestCardHistory::tablesArePlain() {
    // Other programs open the file too: the history adds plain tables only, and `contents` keeps its
    // own definition.
    StoreFixture f;
    QVERIFY(f.open(Start));
    const qint64 before = countOf(f.file, "SELECT count(*) FROM sqlite_master WHERE name = 'contents'");
    // One deletion and one update first, so that the history has been in use before the tables are
    // looked at.
    QVERIFY(f.store->DeleteCard(u"1"_qs));
    QVERIFY(f.store->UpdateCard(u"2"_qs, {.citation = u"x"_qs, .source = u"X"_qs}));
    // A trigger or view would also act in, or be seen by, other programs that open the file, so
    // there must be none.
    QCOMPARE(countOf(f.file, "SELECT count(*) FROM sqlite_master WHERE type IN ('trigger', 'view')"), 0);
    QCOMPARE(countOf(f.file, "SELECT count(*) FROM sqlite_master WHERE name = 'contents'"), before);
    QVERIFY(ExecuteOn(f.file, "DELETE FROM contents"));
    // With no trigger in place, a deletion by another program leaves nothing in the trash: the one
    // entry is card 1, which was deleted through the store.
    QCOMPARE(countOf(f.file, "SELECT count(*) FROM card_trash"), 1);
}

QTEST_GUILESS_MAIN(TestCardHistory)
#include "test_cardhistory.moc"
