/*
 * Feeds cards to CardBatchInserter over database files and checks what the files hold afterwards,
 * in which order, and what the inserter reported on the way. Fixture opens an empty store, passes
 * its setup statements on, and gathers the progress and source-failure callbacks in lists that the
 * tests compare with the result. The tests vary how many cards share a transaction, since the
 * outcome must not depend on where the batches are cut. Triggers refuse chosen rows to make an
 * insert fail part-way, and a small disk does the same by filling up.
 */
#include "store/CardBatchInserter.h"
#include "store/CardStore.h"
#include "store/SqliteDb.h"
#include "support/CountingEventPump.h"
#include "support/ScratchMount.h"
#include "support/StoreFixture.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QTest>
#include <limits>

using namespace quotarium;

namespace {
using Cards = QList<std::pair<QString, QString>>;

// Sets the two texts and nothing else; the keys are left for the store to give, in the order of
// the list.
QList<Card> importCards(const Cards& cards) {
    QList<Card> list;
    for (const auto& [citation, source] : cards)
        list.append({.citation = citation, .source = source});
    return list;
}

// Counting starts at 1, so card n sits at index n - 1; failedInsertKeepsTheCardsBefore relies on
// that to pick the card its trigger refuses.
Cards numbered(int count, const QString& source = u"S"_qs) {
    Cards cards;
    for (int i = 1; i <= count; ++i)
        cards.append({u"인용구 "_qs + QString::number(i), source});
    return cards;
}

// The lists belong to the fixture while the inserter lives for one run, so the callbacks can
// safely write to them. They are not emptied between runs: a test that compares them should call
// run() once.
struct Fixture : StoreFixture {
    CountingEventPump screen;
    QList<qint64> progress;
    QList<qint64> sourceFailures;

    explicit Fixture(const QList<QByteArray>& setup = {}, const QStringList& sources = {}) {
        // The store starts with no cards, so the rows later found in the file can be compared
        // directly with the cards handed to run().
        open({}, sources, setup);
    }
    CardBatchInserter::Result run(const Cards& cards, qint64 maxBatch, bool addSources = true) {
        CardBatchInserter inserter(*store, screen);
        inserter.setAddSources(addSources);
        inserter.setMaxBatchCards(maxBatch);
        inserter.onProgress = [this](qint64 done) { progress << done; };
        inserter.onSourceFailed = [this](qint64 index) { sourceFailures << index; };
        return inserter.insert(importCards(cards));
    }
};

// The source list byte for byte as the engine holds it: each value's storage class and its bytes.
QStringList typedSourceList(const QString& file) {
    SqliteConnection db;
    if (!db.open(file))
        return {};
    // hex() alone can't tell a number from its digits: the number 5 gives "integer:35" and the
    // text '5' gives "text:35". It also keeps bytes that a QString would lose: a stray FF byte
    // shows as "text:FF", while a real U+FFFD shows as "text:EFBFBD".
    SqliteStatement stmt(db, "SELECT typeof(source) || ':' || hex(source) FROM sources ORDER BY idx");
    QStringList rows;
    while (stmt.step() == SqliteStatement::Step::Row)
        rows << stmt.columnText(0);
    return rows;
}

// With this limit the count of cards never closes a batch. Row names print it as -1.
constexpr qint64 Unlimited = std::numeric_limits<qint64>::max();
} // namespace

class TestCardBatchInserter : public QObject {
    Q_OBJECT
private slots:
    void insertsInOrderWithTheirSources_data();
    void insertsInOrderWithTheirSources();
    void noTransactionWhileTheWindowWorks();
    void failedInsertKeepsTheCardsBefore_data();
    void failedInsertKeepsTheCardsBefore();
    void failedSourceIsReportedAndSkipped_data();
    void failedSourceIsReportedAndSkipped();
    void fullDiskKeepsAWholePrefix();
    void sourcesListedAsTheLookupWould_data();
    void sourcesListedAsTheLookupWould();
};

void TestCardBatchInserter::insertsInOrderWithTheirSources_data() {
    QTest::addColumn<qint64>("maxBatch");
    QTest::newRow("one card a transaction") << qint64(1);
    QTest::newRow("three cards a transaction") << qint64(3);
    QTest::newRow("time only") << Unlimited;
}

void TestCardBatchInserter::insertsInOrderWithTheirSources() {
    QFETCH(qint64, maxBatch);
    // B is listed beforehand, so the run must not list it again. The others follow in order of
    // first appearance, with "A" and "a" kept apart and the card without a source adding one empty
    // entry: B, A, "", a, C.
    Fixture f({}, {u"B"_qs});
    const Cards cards{{u"첫째"_qs, u"A"_qs}, {u"it's"_qs, u"B"_qs}, {QString(), QString()},
                      {u"넷째"_qs, u"A"_qs}, {u"다섯"_qs, u"a"_qs}, {u"line\r\nbreak"_qs, u"C"_qs},
                      {u"일곱"_qs, u"B"_qs}};
    const CardBatchInserter::Result result = f.run(cards, maxBatch);
    QVERIFY(!result.failed);
    QCOMPARE(result.inserted, cards.size());
    QCOMPARE(ReadCards(f.file), cards);
    QCOMPARE(ReadSourceList(f.file), (QStringList{u"B"_qs, u"A"_qs, QString(), u"a"_qs, u"C"_qs}));
    // last() needs a non-empty list, so this check comes before it.
    QVERIFY(!f.progress.isEmpty());
    QCOMPARE(f.progress.last(), cards.size());
    QVERIFY(std::is_sorted(f.progress.begin(), f.progress.end()));
    // Seven cards in threes are reported after 3, 6 and 7, the last batch being a short one.
    if (maxBatch == 3)
        QCOMPARE(f.progress, (QList<qint64>{3, 6, 7}));
    QVERIFY(f.screen.processEventsCalls >= 1);
    QVERIFY(f.sourceFailures.isEmpty());

    // The views learn of every new card at their next refresh.
    f.store->RefreshLists();
    QCOMPARE(f.store->displaySet().contents().rowCount(), cards.size());
    QCOMPARE(f.store->workingSet().contents().count(), cards.size());
    QCOMPARE(f.store->displaySet().sources().rowCount(), 5);
}

void TestCardBatchInserter::noTransactionWhileTheWindowWorks() {
    Fixture f;
    SqliteConnection& db = f.store->workingSet().connection();
    int calls = 0;
    bool alwaysClosed = true;
    bool committedSeen = true;
    // This runs whenever the inserter lets the window work. The findings are gathered in flags and
    // verified after the run, because a QVERIFY in here would leave just the lambda and not the
    // test.
    f.screen.onProcessEvents = [&] {
        ++calls;
        alwaysClosed = alwaysClosed && !db.inTransaction();
        // Another program sees every card stored so far (and the one inserted by the command below).
        committedSeen = committedSeen && ReadCards(f.file).size() == f.progress.last() + (calls > 2 ? 1 : 0);
        // A command run meanwhile commits on its own, and a source it empties is entered again.
        if (calls == 2) {
            // At the second call four cards are stored, so this one lands at index 4 of the file.
            // It goes in after the count above was taken, hence the extra 1 from the third call
            // on: 6 reported, 7 in the file.
            QVERIFY(f.store->InsertCard({.citation = u"사이에"_qs, .source = u"중간"_qs}));
            // Takes S off the list in the middle of the run. The later batches must list it again,
            // so the inserter can't go by what it has listed before.
            QVERIFY(f.store->ClearSourceRows());
        }
    };
    const CardBatchInserter::Result result = f.run(numbered(10), 2);
    QVERIFY(!result.failed);
    // Ten cards in twos make five batches, with one call for each, the last one included.
    QCOMPARE(calls, 5);
    QVERIFY(alwaysClosed);
    QVERIFY(committedSeen);
    const Cards stored = ReadCards(f.file);
    QCOMPARE(stored.size(), 11);
    QCOMPARE(stored.at(4), (std::pair{u"사이에"_qs, u"중간"_qs}));
    QCOMPARE(ReadSourceList(f.file), QStringList{u"S"_qs});
}

void TestCardBatchInserter::failedInsertKeepsTheCardsBefore_data() {
    QTest::addColumn<QByteArray>("raise");
    QTest::addColumn<qint64>("maxBatch");
    QTest::addColumn<int>("failAt");
    // The three ways a trigger can refuse leave different states in SQLite: ABORT undoes the
    // statement and keeps the transaction open, FAIL stops without undoing what the statement did
    // so far, and ROLLBACK ends the whole transaction along with the cards before it.
    for (const char* raise : {"ABORT", "ROLLBACK", "FAIL"}) {
        for (const qint64 batch : {qint64(1), qint64(4), Unlimited}) {
            // Card 1 fails with nothing stored yet. Card 6 fails inside a batch: with four to a
            // batch, card 5 shares its transaction, so a ROLLBACK throws it out and it still has
            // to be in the file at the end.
            for (const int at : {1, 6}) {
                QTest::addRow("%s, batch %lld, card %d", raise, batch == Unlimited ? -1LL : batch, at)
                    << QByteArray(raise) << batch << at;
            }
        }
    }
}

void TestCardBatchInserter::failedInsertKeepsTheCardsBefore() {
    QFETCH(QByteArray, raise);
    QFETCH(qint64, maxBatch);
    QFETCH(int, failAt);
    const Cards cards = numbered(8);
    // The texts from numbered() hold no quote, so they can stand in the SQL literal as they are.
    const QByteArray trigger = "CREATE TRIGGER refuse BEFORE INSERT ON contents WHEN NEW.citation = '" +
                               cards.at(failAt - 1).first.toUtf8() + "' BEGIN SELECT RAISE(" + raise +
                               ", 'card refused'); END";
    Fixture f({trigger}, {u"X"_qs});
    const CardBatchInserter::Result result = f.run(cards, maxBatch);
    QVERIFY(result.failed);
    QCOMPARE(result.inserted, qint64(failAt - 1));
    QVERIFY2(result.errorText.contains(u"card refused"_qs), qPrintable(result.errorText));
    QCOMPARE(ReadCards(f.file), cards.first(failAt - 1));
    // A source is listed only along with a stored card: when the first card is refused, S must not
    // stay behind in the list.
    QCOMPARE(ReadSourceList(f.file), failAt > 1 ? (QStringList{u"X"_qs, u"S"_qs}) : QStringList{u"X"_qs});
    // Progress has to be reported even when the first card fails, with 0, as last() needs an
    // entry.
    QCOMPARE(f.progress.last(), qint64(failAt - 1));
    QVERIFY(!f.store->workingSet().connection().inTransaction());

    f.store->RefreshLists();
    QCOMPARE(f.store->displaySet().contents().rowCount(), failAt - 1);
    QCOMPARE(f.store->displaySet().sources().rowCount(), failAt > 1 ? 2 : 1);
}

void TestCardBatchInserter::failedSourceIsReportedAndSkipped_data() {
    QTest::addColumn<QByteArray>("raise");
    QTest::addColumn<qint64>("maxBatch");
    for (const char* raise : {"ABORT", "ROLLBACK"})
        for (const qint64 batch : {qint64(1), qint64(3), Unlimited})
            QTest::addRow("%s, batch %lld", raise, batch == Unlimited ? -1LL : batch)
                << QByteArray(raise) << batch;
}

// A source that can't be listed does not stop the run: its card is stored all the same. With
// ROLLBACK the refusal also ends the open transaction, so the cards already in it must still turn
// up, once each and in order.
void TestCardBatchInserter::failedSourceIsReportedAndSkipped() {
    QFETCH(QByteArray, raise);
    QFETCH(qint64, maxBatch);
    Fixture f({"CREATE TRIGGER refuse BEFORE INSERT ON sources WHEN NEW.source = 'bad' BEGIN SELECT RAISE(" +
               raise + ", 'source refused'); END"});
    // The refused source stands at indexes 1 and 3, counted from zero, which is how sourceFailures
    // reports them.
    const Cards cards{{u"1"_qs, u"A"_qs},
                      {u"2"_qs, u"bad"_qs},
                      {u"3"_qs, u"B"_qs},
                      {u"4"_qs, u"bad"_qs},
                      {u"5"_qs, u"A"_qs}};
    const CardBatchInserter::Result result = f.run(cards, maxBatch);
    QVERIFY(!result.failed);
    QCOMPARE(result.inserted, 5);
    QCOMPARE(ReadCards(f.file), cards);
    QCOMPARE(ReadSourceList(f.file), (QStringList{u"A"_qs, u"B"_qs}));
    // Every card of that source tries again and is reported.
    QCOMPARE(f.sourceFailures, (QList<qint64>{1, 3}));
}

void TestCardBatchInserter::fullDiskKeepsAWholePrefix() {
    ScratchMount disk = ScratchMount::tmpfs(96);
    // Without the small disk there is nothing to fill up, so the test is skipped rather than
    // failed.
    if (!disk.ok())
        QSKIP(qPrintable(disk.whyNot()));
    const QString file = disk.filePath(u"quotarium.db"_qs);
    QVERIFY(CreateTestDatabase(file));
    CardStore store(file);
    // OpenCardStore gives back an empty optional when it succeeds, hence the negation.
    QVERIFY(!store.OpenCardStore());
    CountingEventPump screen;
    CardBatchInserter inserter(store, screen);
    inserter.setMaxBatchCards(7);
    Cards cards;
    // Each citation repeats a character of its own, so a missing or misplaced card shows. In UTF-8
    // each takes 1500 bytes, 600,000 for all 400.
    for (int i = 0; i < 400; ++i)
        cards.append({QString(500, QChar(u'가' + i)), u"S"_qs});
    const CardBatchInserter::Result result = inserter.insert(importCards(cards));
    QVERIFY(result.failed);
    // The disk must hold at least one card but not all of them, or the test would prove nothing
    // about stopping half-way.
    QVERIFY(result.inserted > 0 && result.inserted < cards.size());
    QVERIFY(!result.errorText.isEmpty());
    // The reported count and the file must agree, even though the failure may come in the middle
    // of a batch of seven.
    QCOMPARE(ReadCards(file), cards.first(result.inserted));
}

void TestCardBatchInserter::sourcesListedAsTheLookupWould_data() {
    // Whatever type another tool declared the column with and whatever another program listed, the
    // list ends as when every card's source goes through AddSourceIfAbsent on its own.
    QTest::addColumn<QString>("type");
    QTest::addColumn<qint64>("maxBatch");
    // The declared type decides which sources count as equal. A NUMERIC column stores "0123" and
    // "123" as the same number 123, and "1.0" as 1; NOCASE makes "Book" and "book" match; with no
    // type at all the texts stay as they are.
    for (const char* type : {"TEXT", "TEXT COLLATE NOCASE", "NUMERIC", "REAL", ""}) {
        for (const qint64 batch : {qint64(2), Unlimited})
            QTest::addRow("'%s', batch %lld", type, batch == Unlimited ? -1LL : batch)
                << QString::fromLatin1(type) << batch;
    }
}

void TestCardBatchInserter::sourcesListedAsTheLookupWould() {
    QFETCH(QString, type);
    QFETCH(qint64, maxBatch);
    // A number, a blob, a NULL and bytes that are not UTF-8, listed by another program.
    const QList<QByteArray> listed{
        "INSERT INTO sources(source) VALUES(5), (X'78'), (NULL), (CAST(X'FF' AS TEXT)), ('Book')"};
    // Picked to meet each other or the entries above: "5" and the number 5, "x" and the blob
    // X'78', U+FFFD and the byte FF, an unpaired surrogate, a leading byte order mark, an empty
    // source, and "1" twice.
    const QStringList sources{u"0123"_qs,    u"123"_qs,  u"1.0"_qs,    u"1"_qs,
                              u"5"_qs,       u"x"_qs,    u"\uFFFD"_qs, u"a"_qs + QChar(0xD800),
                              u"a\uFFFD"_qs, u"Book"_qs, u"book"_qs,   QString(),
                              u"\uFEFFx"_qs, u"1"_qs};
    Cards cards;
    for (const QString& source : sources)
        cards.append({u"q"_qs, source});

    // This store provides the reference: the same sources, one at a time, over a file with the
    // same column type and the same entries.
    StoreFixture oneByOne;
    QVERIFY(oneByOne.makeDataFolder());
    QVERIFY(CreateTestDatabase(oneByOne.file, {}, {}, type));
    for (const QByteArray& sql : listed)
        QVERIFY(ExecuteOn(oneByOne.file, sql.constData()));
    CardStore& store = oneByOne.makeStore();
    QCOMPARE(store.OpenCardStore(), std::nullopt);
    for (const QString& source : sources)
        QVERIFY(store.AddSourceIfAbsent(source));
    const QStringList expected = typedSourceList(oneByOne.file);

    Fixture f;
    // The fixture has already opened a store over a database with the default column type. It is
    // closed before its file is removed, and a new file with the wanted type takes its place.
    f.store.reset();
    QVERIFY(QFile::remove(f.file));
    QVERIFY(CreateTestDatabase(f.file, {}, {}, type));
    for (const QByteArray& sql : listed)
        QVERIFY(ExecuteOn(f.file, sql.constData()));
    QCOMPARE(f.makeStore().OpenCardStore(), std::nullopt);
    const CardBatchInserter::Result result = f.run(cards, maxBatch);
    QVERIFY(!result.failed);
    QVERIFY(f.sourceFailures.isEmpty());
    // Compares storage classes, bytes and order, so a source listed twice, left out or stored as
    // another type shows.
    QCOMPARE(typedSourceList(f.file), expected);
}

QTEST_GUILESS_MAIN(TestCardBatchInserter)
#include "test_cardbatchinserter.moc"
