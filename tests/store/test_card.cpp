/*
 * Checks that a card's columns, as listed in CardColumns, reach the SQL text and the stored row
 * without one being lost or swapped. One test compares what CardSql makes of a statement with text
 * that eachColumn builds from the same table. The other sends a card from everyColumn through one
 * kind of change to a CardStore per data row, then reads it back by key, in batches and by source.
 * Each reading is held against stored(), the form the store should keep, and differences() names
 * the columns that are off.
 */
#include "store/Card.h"
#include "store/CardBatchInserter.h"
#include "store/CardBatchReader.h"
#include "store/CardColumns.h"
#include "store/CardStore.h"
#include "store/ExportWalks.h"
#include "support/CountingEventPump.h"
#include "support/StoreFixture.h"

#include <QTest>

using namespace quotarium;

namespace {

// The card's columns written after `pattern`: %1 is a column's name, %2 its parameter from `first` on.
QByteArray eachColumn(const char* pattern, int first = 1) {
    QStringList parts;
    // The number follows the column's place in the table: with first = 3, the pattern "?%2" gives
    // ?3 for the first column, ?4 for the second and so on.
    for (int i = 0; i < CardColumnCount; ++i)
        parts << QString::fromLatin1(pattern)
                     .replace(u"%1"_qs, QString::fromLatin1(CardColumns[i].name))
                     .replace(u"%2"_qs, QString::number(first + i));
    return parts.join(u", "_qs).toLatin1();
}

// A card whose every column holds a text of its own, so that a column lost or swapped on the way shows.
// Each text holds a quote, a line break and a U+0000, which the store drops from every column.
Card everyColumn(const QString& tag) {
    Card card;
    // Goes through the table's member pointers rather than naming fields, so a column added to
    // CardColumns is filled and compared here without an edit.
    for (const CardColumn& column : CardColumns)
        card.*column.text = tag + u" it's "_qs + QString::fromLatin1(column.name) + QChar(0) + u"\nend"_qs;
    return card;
}

// The card as the store keeps it: without U+0000, under this key.
Card stored(Card card, qint64 idx) {
    // everyColumn sets no key, so the one the store is expected to give is put in here;
    // differences() compares it along with the texts.
    card.idx = idx;
    for (const CardColumn& column : CardColumns)
        (card.*column.text).remove(QChar(0));
    return card;
}

// What differs between two cards, column by column; empty when nothing does.
QString differences(const Card& actual, const Card& expected) {
    QStringList out;
    if (actual.idx != expected.idx)
        out << u"idx %1, expected %2"_qs.arg(actual.idx).arg(expected.idx);
    // The three texts go into a single arg() call, which replaces its markers in one pass. With
    // chained calls a "%2" inside a card's own text would be taken for a marker.
    for (const CardColumn& column : CardColumns)
        if (actual.*column.text != expected.*column.text)
            out << u"%1 \"%2\", expected \"%3\""_qs.arg(QString::fromLatin1(column.name), actual.*column.text,
                                                        expected.*column.text);
    return out.join(u"; "_qs);
}

} // namespace

class TestCard : public QObject {
    Q_OBJECT
private slots:
    void statementsNameEveryColumn_data();
    void statementsNameEveryColumn();
    void everyColumnSurvives_data();
    void everyColumnSurvives();
};

// Expected texts are built from CardColumns, so the rows hold for whatever columns the table
// lists. What the rows pin down is the order, the ", " between columns, the prefix and the
// numbering.
void TestCard::statementsNameEveryColumn_data() {
    QTest::addColumn<QByteArray>("statement");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("names") << QByteArray("SELECT idx, {card} FROM contents")
                           << "SELECT idx, " + eachColumn("%1") + " FROM contents";
    QTest::newRow("names after an alias") << QByteArray("SELECT c.idx, {c.card} FROM contents c")
                                          << "SELECT c.idx, " + eachColumn("c.%1") + " FROM contents c";
    QTest::newRow("parameters") << QByteArray("INSERT INTO contents({card}) VALUES({?1...})")
                                << "INSERT INTO contents(" + eachColumn("%1") + ") VALUES(" +
                                       eachColumn("?%2") + ")";
    // The number inside the braces is where the run starts: after ?1 and ?2 the first column must
    // get ?3, or it would share a value with an earlier parameter.
    QTest::newRow("parameters after others")
        << QByteArray("VALUES(?1, ?2, {?3...})") << "VALUES(?1, ?2, " + eachColumn("?%2", 3) + ")";
    QTest::newRow("set from a copy") << QByteArray("UPDATE contents SET {card = h.card} FROM copies h")
                                     << "UPDATE contents SET " + eachColumn("%1 = h.%1") + " FROM copies h";
    // Starting at ?2 leaves ?1 free for the key in the WHERE clause.
    QTest::newRow("set from parameters")
        << QByteArray("UPDATE contents SET {card = ?2...} WHERE idx = ?1")
        << "UPDATE contents SET " + eachColumn("%1 = ?%2", 2) + " WHERE idx = ?1";
    QTest::newRow("several") << QByteArray("INSERT INTO t(idx, {card}) SELECT x.idx, {x.card} FROM x")
                             << "INSERT INTO t(idx, " + eachColumn("%1") + ") SELECT x.idx, " +
                                    eachColumn("x.%1") + " FROM x";
    // Anything else between braces names nothing: the statement keeps it and fails to prepare.
    QTest::newRow("unknown parts stay")
        << QByteArray(
               "{cards} {.card} {a b.card} {card =} {card = h} {card = card} {?0...} {?x...} {?2} {} x")
        << QByteArray(
               "{cards} {.card} {a b.card} {card =} {card = h} {card = card} {?0...} {?x...} {?2} {} x");
    // A part that is closed is still expanded when a later one is not; the open one stays as
    // written to the end of the text.
    QTest::newRow("an unclosed brace stays") << QByteArray("SELECT {card} FROM t WHERE {card")
                                             << "SELECT " + eachColumn("%1") + " FROM t WHERE {card";
    QTest::newRow("no braces") << QByteArray("SELECT 1") << QByteArray("SELECT 1");
}

void TestCard::statementsNameEveryColumn() {
    QFETCH(QByteArray, statement);
    QFETCH(QByteArray, expected);
    QCOMPARE(CardSql(statement.constData()), expected);
}

// These names select the branches of everyColumnSurvives, so a name added here needs a branch
// there; without one the row ends in QFAIL.
void TestCard::everyColumnSurvives_data() {
    QTest::addColumn<QString>("what");
    for (const char* what :
         {"insert", "update", "undo of an update", "redo of an update", "undo of a pasted source",
          "undo of a renamed source", "redo of an insert", "undo of a delete", "back from the trash",
          "undo of an emptying", "batch insert", "redo of a batch insert", "undo of a replacement"})
        QTest::newRow(what) << QString::fromLatin1(what);
}

// Whichever way a card goes in, comes back or moves through the history and the trash, every one of its
// columns arrives whole and in its place, and every reader of the store gives all of them.
void TestCard::everyColumnSurvives() {
    QFETCH(QString, what);
    StoreFixture f;
    QVERIFY(f.open({{u"plain"_qs, u"P"_qs}}));
    CardStore& store = *f.store;
    // The two cards differ in every column because the tag opens each text, so a column that an
    // undo failed to put back would still show "other".
    const Card card = everyColumn(u"new"_qs);
    const Card other = everyColumn(u"other"_qs);
    CountingEventPump events;
    CardBatchInserter inserter(store, events);
    // The plain card has key 1; a card inserted takes key 2.
    qint64 key = 2;
    if (what == u"insert") {
        QVERIFY(store.InsertCard(card));
    } else if (what == u"update") {
        // The plain card is overwritten in place, so the result is looked for under key 1 instead
        // of 2.
        QVERIFY(store.UpdateCard(u"1"_qs, card));
        key = 1;
    } else if (what == u"undo of an update") {
        QVERIFY(store.InsertCard(card));
        QVERIFY(store.UpdateCard(u"2"_qs, other));
        QVERIFY(store.Undo());
    } else if (what == u"redo of an update") {
        QVERIFY(store.UpdateCard(u"1"_qs, card));
        QVERIFY(store.Undo());
        QVERIFY(store.Redo());
        key = 1;
    } else if (what == u"undo of a pasted source") {
        QVERIFY(store.InsertCard(card));
        // Only the source is replaced here, yet after the undo all columns are compared: the step
        // has to give back the old source and leave the others as they were.
        QVERIFY(store.UpdateCardSource(u"2"_qs, u"pasted"_qs));
        QVERIFY(store.Undo());
    } else if (what == u"undo of a renamed source") {
        QVERIFY(store.InsertCard(card));
        // The rows hold the source without its U+0000, so the name to look for comes from
        // stored(); the raw text of the card would match no row.
        QVERIFY(store.RenameSourceInCards(stored(card, key).source, u"renamed"_qs));
        QVERIFY(store.Undo());
    } else if (what == u"redo of an insert") {
        QVERIFY(store.InsertCard(card));
        QVERIFY(store.Undo());
        QVERIFY(store.Redo());
    } else if (what == u"undo of a delete") {
        QVERIFY(store.InsertCard(card));
        QVERIFY(store.DeleteCard(u"2"_qs));
        QVERIFY(store.Undo());
    } else if (what == u"back from the trash") {
        QVERIFY(store.InsertCard(card));
        QVERIFY(store.DeleteCard(u"2"_qs));
        // The trash is a reader of its own, so its copy is compared before the restore; the
        // restore must then bring the card back under its old key.
        const QList<CardHistory::TrashedCard> trash = store.history().trash(QString(), 10);
        QCOMPARE(trash.size(), 1);
        QVERIFY2(differences(trash[0].card, stored(card, key)).isEmpty(),
                 qPrintable(differences(trash[0].card, stored(card, key))));
        QVERIFY(store.RestoreFromTrash({key}));
    } else if (what == u"undo of an emptying") {
        QVERIFY(store.InsertCard(card));
        // This takes the plain card as well, so the undo has two cards to bring back; the checks
        // below look at key 2.
        QVERIFY(store.EmptyCards());
        QVERIFY(store.Undo());
    } else if (what == u"batch insert") {
        QVERIFY(!inserter.insert({card}).failed);
    } else if (what == u"redo of a batch insert") {
        // The action is set before the insert, since the undo and redo below work on the step
        // recorded for that batch.
        inserter.setHistory(CardHistory::Action::Import);
        QVERIFY(!inserter.insert({card}).failed);
        QVERIFY(store.Undo());
        QVERIFY(store.Redo());
    } else if (what == u"undo of a replacement") {
        // Puts the full card under key 1 first, so that it is what the replacement pushes out and
        // the undo must return.
        QVERIFY(store.UpdateCard(u"1"_qs, card));
        QVERIFY(!inserter.replace({other}).failed);
        QVERIFY(store.Undo());
        key = 1;
    } else {
        QFAIL("no such change");
    }
    store.RefreshLists();
    const Card expected = stored(card, key);

    // readRow gives an empty optional when it has no row, so this is checked before the card is
    // used.
    const std::optional<Card> row = store.workingSet().contents().readRow(key);
    QVERIFY(row);
    QVERIFY2(differences(*row, expected).isEmpty(), qPrintable(differences(*row, expected)));

    CardBatchReader reader(store.workingSet().connection());
    std::vector<Card> batch;
    QList<Card> all;
    // A successful next() with an empty batch marks the end, while false means the reading failed.
    // Testing for emptiness after the call keeps the two apart, and appending the last, empty
    // batch adds nothing.
    do {
        QVERIFY(reader.next(batch));
        all.append(QList<Card>(batch.begin(), batch.end()));
    } while (!batch.empty());
    // The plain card may be in the list too, so the card is picked by its key and not by its
    // position.
    const auto found = std::find_if(all.cbegin(), all.cend(), [key](const Card& c) { return c.idx == key; });
    QVERIFY(found != all.cend());
    QVERIFY2(differences(*found, expected).isEmpty(), qPrintable(differences(*found, expected)));

    QList<Card> ofSource;
    QString error;
    QVERIFY(WalkCardsOfSource(
        store.workingSet(), expected.source, [&](const Card& c) { ofSource << c; }, error));
    // No other card in the store has this source at this point, so the walk must hand over exactly
    // one.
    QCOMPARE(ofSource.size(), 1);
    QVERIFY2(differences(ofSource[0], expected).isEmpty(), qPrintable(differences(ofSource[0], expected)));
}

QTEST_GUILESS_MAIN(TestCard)
#include "test_card.moc"
