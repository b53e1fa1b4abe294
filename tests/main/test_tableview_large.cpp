// The refresh rules of the card lists at a size where the key list is large: 200,000 cards with gaps
// in their numbering, in a database made once per run and copied for each test.
#include "app/SettingsRecord.h"
#include "commands/CardCommands.h"
#include "commands/SearchCommands.h"
#include "store/CardStore.h"
#include "store/SqliteDb.h"
#include "support/FakeScreen.h"
#include "support/StoreFixture.h"
#include "support/TestDatabase.h"
#include "ui/main/TableViewModel.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <thread>

using namespace quotarium;

namespace {
constexpr int Cards = 200000;

// The keys of a statement read straight from the file, as another program sees them.
QList<qint64> keysIn(const QString& file, const char* sql = "SELECT idx FROM contents ORDER BY idx") {
    SqliteConnection db;
    QList<qint64> keys;
    if (!db.open(file))
        return keys;
    SqliteStatement stmt(db, sql);
    while (stmt.step() == SqliteStatement::Step::Row)
        keys << stmt.columnInt64(0);
    return keys;
}

const char* const LoveKeys =
    "SELECT idx FROM contents WHERE citation LIKE '%사랑%' OR source LIKE '%사랑%' ORDER BY idx";

QList<qint64> listed(const TableView& view) {
    QList<qint64> keys;
    keys.reserve(view.rowCount());
    for (int row = 0; row < view.rowCount(); ++row)
        keys << view.idxAt(row);
    return keys;
}

qint64 lastCount(const QSignalSpy& counts, int which) {
    return counts.isEmpty() ? -1 : counts.last().at(which).toLongLong();
}

// A copy of the large database, opened as the program opens it: the filters cleared, the last card
// selected. The card list has its list model attached.
struct Large : StoreFixture {
    FakeScreen screen;
    std::unique_ptr<QSignalSpy> counts;
    std::unique_ptr<TableViewModel> model;

    bool open(const QString& source) {
        if (!makeDataFolder() || !QFile::copy(source, file))
            return false;
        CardStore& s = makeStore();
        counts = std::make_unique<QSignalSpy>(&s, &CardStore::countsChanged);
        model = std::make_unique<TableViewModel>(s.displaySet().contents(),
                                                 QList<TableViewModel::Column>{
                                                     {TableViewModel::Field::Idx, u"번호"_qs},
                                                     {TableViewModel::Field::Citation, u"인용구"_qs},
                                                 });
        if (s.OpenCardStore())
            return false;
        s.ClearFilters();
        s.ShowLastCard();
        return true;
    }
    TableView& list() { return store->displaySet().contents(); }
    QString citationShown(qint64 idx) {
        const int row = list().rowOf(idx);
        return row < 0 ? QString() : model->index(row, 1).data().toString();
    }
};
} // namespace

class TestTableViewLarge : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void opensWithEveryKeyAndTheLastCard();
    void commandsChangeRowsInPlace_data();
    void commandsChangeRowsInPlace();
    void manyChangesReadTheListAgain();
    void anotherProgramsWritesAreFollowed();
    void countsFollowAListReadOnItsOwn_data();
    void countsFollowAListReadOnItsOwn();
    void showAllAfterAnEmptySearchSelectsTheLastCard();
    void inPlaceChangesKeepTheModelSound();
    void keyIndexNeverHoldsUpTheStart();

private:
    QTemporaryDir dir_;
    QString template_;
};

void TestTableViewLarge::initTestCase() {
    QVERIFY(dir_.isValid());
    template_ = dir_.filePath(u"large.db"_qs);
    QVERIFY(CreateTestDatabase(template_, {}, {u"src 0"_qs, u"src 1"_qs}));
    // Every seventh quotation speaks of 사랑; every 1,000th card was deleted, so the keys have gaps.
    QVERIFY(ExecuteOn(template_,
                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000) "
                      "INSERT INTO contents(citation, source) SELECT CASE WHEN i % 7 = 0 THEN '사랑 ' || "
                      "i ELSE 'card ' || i END, 'src ' || (i % 50) FROM n"));
    QVERIFY(ExecuteOn(template_, "DELETE FROM contents WHERE idx % 1000 = 500"));
}

void TestTableViewLarge::opensWithEveryKeyAndTheLastCard() {
    Large f;
    QVERIFY(f.open(template_));
    const QList<qint64> keys = keysIn(f.file);
    QCOMPARE(keys.size(), Cards - Cards / 1000);
    QCOMPARE(listed(f.list()), keys);
    QCOMPARE(f.store->SelectedCardIdx(), QString::number(keys.last()));
    QCOMPARE(lastCount(*f.counts, 1), qint64(keys.size()));
    QCOMPARE(lastCount(*f.counts, 0), 2);
    QCOMPARE(f.store->workingSet().contents().count(), qint64(keys.size()));
    // The key index was made, and the tables keep their columns.
    QCOMPARE(
        keysIn(f.file, "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'contents'"),
        QList<qint64>{1});
    QCOMPARE(keysIn(f.file, "SELECT count(*) FROM pragma_table_info('contents')"), QList<qint64>{3});
}

void TestTableViewLarge::commandsChangeRowsInPlace_data() {
    QTest::addColumn<bool>("filtered");
    QTest::newRow("all cards") << false;
    QTest::newRow("search 사랑") << true;
}

void TestTableViewLarge::commandsChangeRowsInPlace() {
    QFETCH(bool, filtered);
    Large f;
    QVERIFY(f.open(template_));
    CardStore& store = *f.store;
    TableView& list = f.list();
    const char* const expected = filtered ? LoveKeys : "SELECT idx FROM contents ORDER BY idx";
    if (filtered) {
        list.setFilter(u"%사랑%"_qs);
        QVERIFY(list.refresh());
    }
    QCOMPARE(listed(list), keysIn(f.file, expected));
    QSignalSpy resets(&list, &TableView::aboutToReset);
    QSignalSpy inserted(&list, &TableView::aboutToInsertRows);
    QSignalSpy removed(&list, &TableView::rowRemoved);

    // A card in the middle is current; a new card is listed last and the current card stays.
    const qint64 middle = list.idxAt(list.rowCount() / 2);
    list.setCurrentRow(list.rowCount() / 2);
    QVERIFY(store.InsertCard({.citation = u"새 사랑 이야기"_qs, .source = u"new"_qs}));
    QVERIFY(store.InsertCard({.citation = u"plain"_qs, .source = u"new"_qs}));
    store.RefreshLists();
    QCOMPARE(listed(list), keysIn(f.file, expected));
    QCOMPARE(store.SelectedCardIdx(), QString::number(middle));

    // A card changed so that it leaves or enters the search result.
    const qint64 loved = keysIn(f.file, LoveKeys).at(100);
    const qint64 plain =
        keysIn(f.file, "SELECT idx FROM contents WHERE citation LIKE 'card%' LIMIT 1 OFFSET 100").at(0);
    QVERIFY(store.UpdateCard(QString::number(loved), {.citation = u"no longer"_qs, .source = u"x"_qs}));
    QVERIFY(store.UpdateCard(QString::number(plain), {.citation = u"이제 사랑"_qs, .source = u"x"_qs}));
    store.RefreshLists();
    QCOMPARE(listed(list), keysIn(f.file, expected));
    QCOMPARE(f.citationShown(plain), u"이제 사랑"_qs);
    if (!filtered)
        QCOMPARE(f.citationShown(loved), u"no longer"_qs);

    // The current card deleted: the card that took its place becomes current.
    const int row = list.currentRow();
    const qint64 next = list.idxAt(row + 1);
    QVERIFY(store.DeleteCard(store.SelectedCardIdx()));
    store.RefreshLists();
    QCOMPARE(store.SelectedCardIdx(), QString::number(next));
    // The last card deleted while current: the new last card.
    list.setCurrentRow(list.rowCount() - 1);
    const qint64 beforeLast = list.idxAt(list.rowCount() - 2);
    QVERIFY(store.DeleteCard(store.SelectedCardIdx()));
    store.RefreshLists();
    QCOMPARE(store.SelectedCardIdx(), QString::number(beforeLast));
    QCOMPARE(listed(list), keysIn(f.file, expected));
    QCOMPARE(lastCount(*f.counts, 1), qint64(keysIn(f.file).size()));

    // None of this read the list again: single rows came and went.
    QCOMPARE(resets.size(), 0);
    int rowsInserted = 0;
    for (const QList<QVariant>& range : inserted)
        rowsInserted += range.at(1).toInt() - range.at(0).toInt() + 1;
    QCOMPARE(rowsInserted, 2);
    QCOMPARE(removed.size(), filtered ? 3 : 2);
}

void TestTableViewLarge::manyChangesReadTheListAgain() {
    Large f;
    QVERIFY(f.open(template_));
    CardStore& store = *f.store;
    // More single changes than are worth applying one by one: the list is read again, and right.
    {
        // One transaction, so the file is synced once.
        SqliteTransaction transaction(store.workingSet().connection());
        for (int i = 0; i < 5000; ++i)
            QVERIFY(store.DeleteCard(QString::number(2 * i + 1)));
        QVERIFY(transaction.commit());
    }
    QSignalSpy resets(&f.list(), &TableView::aboutToReset);
    store.RefreshLists();
    QCOMPARE(resets.size(), 1);
    QCOMPARE(listed(f.list()), keysIn(f.file));
    QCOMPARE(lastCount(*f.counts, 1), qint64(keysIn(f.file).size()));
}

void TestTableViewLarge::anotherProgramsWritesAreFollowed() {
    Large f;
    QVERIFY(f.open(template_));
    CardStore& store = *f.store;
    TableView& list = f.list();
    const qint64 current = list.idxAt(list.rowCount() / 3);
    const qint64 next = list.idxAt(list.rowCount() / 3 + 1);
    const qint64 changed = list.idxAt(list.rowCount() - 3);
    list.setCurrentRow(list.rowCount() / 3);
    QVERIFY(!f.citationShown(changed).isEmpty()); // drawn once, so its text is cached

    // A second connection inserts, updates and deletes, the current card among them.
    SqliteConnection other;
    QVERIFY(other.open(f.file));
    QVERIFY(other.execute("INSERT INTO contents(citation, source) VALUES('from outside', 'o')"));
    QVERIFY(other.execute(QStringLiteral("UPDATE contents SET citation = 'changed outside' WHERE idx = %1")
                              .arg(changed)
                              .toUtf8()
                              .constData()));
    QVERIFY(other.execute(
        QStringLiteral("DELETE FROM contents WHERE idx = %1").arg(current).toUtf8().constData()));
    QVERIFY(other.execute("INSERT INTO sources(source) VALUES('outside source')"));

    store.RefreshLists();
    QCOMPARE(listed(list), keysIn(f.file));
    QCOMPARE(store.SelectedCardIdx(), QString::number(next));
    QCOMPARE(f.citationShown(changed), u"changed outside"_qs);
    QCOMPARE(f.citationShown(keysIn(f.file).last()), u"from outside"_qs);
    QCOMPARE(lastCount(*f.counts, 1), qint64(keysIn(f.file).size()));
    QCOMPARE(lastCount(*f.counts, 0), 3);
    QCOMPARE(store.displaySet().sources().rowCount(), 3);
    // The workingSet finds what the other program wrote.
    QCOMPARE(store.LocateSelectedCard()->idx, next);
}

void TestTableViewLarge::countsFollowAListReadOnItsOwn_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("show all") << u"showAll"_qs;
    QTest::newRow("search") << u"search"_qs;
}

void TestTableViewLarge::countsFollowAListReadOnItsOwn() {
    QFETCH(QString, command);
    Large f;
    QVERIFY(f.open(template_));
    SearchCommands search(*f.store, f.screen);
    const qint64 before = lastCount(*f.counts, 1);
    QVERIFY(ExecuteOn(f.file, "INSERT INTO contents(citation, source) VALUES('사랑 from outside', 'o')"));
    QVERIFY(ExecuteOn(f.file, "INSERT INTO sources(source) VALUES('outside source')"));
    if (command == u"search"_qs) {
        f.screen.search = u"사랑"_qs;
        search.search();
        QCOMPARE(listed(f.list()), keysIn(f.file, LoveKeys));
    } else {
        search.showAllCards();
        QCOMPARE(listed(f.list()), keysIn(f.file));
    }
    // The counts come from the same refresh as the list.
    QCOMPARE(lastCount(*f.counts, 1), before + 1);
    QCOMPARE(lastCount(*f.counts, 0), 3);
    QCOMPARE(f.store->displaySet().sources().rowCount(), 3);
    QVERIFY(f.screen.entries(u"error:"_qs).isEmpty());
}

void TestTableViewLarge::showAllAfterAnEmptySearchSelectsTheLastCard() {
    Large f;
    QVERIFY(f.open(template_));
    SearchCommands search(*f.store, f.screen);
    SettingsRecord settings;
    CardCommands cards(*f.store, f.screen, settings);
    f.screen.search = u"zebra"_qs;
    search.search();
    QCOMPARE(f.list().rowCount(), 0);
    QCOMPARE(f.store->SelectedCardIdx(), QString());

    search.showAllCards();
    const QList<qint64> keys = keysIn(f.file);
    QCOMPARE(f.list().rowCount(), keys.size());
    QCOMPARE(f.store->SelectedCardIdx(), QString::number(keys.last()));
    // So delete finds a selected card.
    f.screen.answers << true;
    cards.deleteSelected();
    QVERIFY(f.screen.entries(u"message:"_qs).isEmpty());
    QCOMPARE(keysIn(f.file).size(), keys.size() - 1);
    QCOMPARE(f.store->SelectedCardIdx(), QString::number(keys.at(keys.size() - 2)));
}

void TestTableViewLarge::inPlaceChangesKeepTheModelSound() {
    // The list model follows rows inserted, changed and removed in place; the model tester checks
    // every signal against the rows (a small table keeps its full checks quick).
    StoreFixture f;
    QVERIFY(
        f.open({{u"a"_qs, u"s"_qs}, {u"b 사랑"_qs, u"s"_qs}, {u"c"_qs, u"s"_qs}, {u"d 사랑"_qs, u"s"_qs}}));
    CardStore& store = *f.store;
    TableView& list = store.displaySet().contents();
    TableViewModel model(
        list, {{TableViewModel::Field::Idx, u"번호"_qs}, {TableViewModel::Field::Citation, u"인용구"_qs}});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    list.setFilter(u"%사랑%"_qs);
    QVERIFY(list.refresh());
    QCOMPARE(model.rowCount(), 2);
    QVERIFY(store.InsertCard({.citation = u"e 사랑"_qs, .source = u"s"_qs}));
    QVERIFY(store.UpdateCard(u"1"_qs, {.citation = u"a 사랑"_qs, .source = u"s"_qs}));
    QVERIFY(store.UpdateCard(u"4"_qs, {.citation = u"d 사랑!"_qs, .source = u"s"_qs}));
    QVERIFY(store.DeleteCard(u"2"_qs));
    store.RefreshLists();
    QStringList shown;
    for (int row = 0; row < model.rowCount(); ++row)
        shown << model.index(row, 1).data().toString();
    QCOMPARE(shown, (QStringList{u"a 사랑"_qs, u"d 사랑!"_qs, u"e 사랑"_qs}));
}

void TestTableViewLarge::keyIndexNeverHoldsUpTheStart() {
    StoreFixture f;
    QVERIFY(f.create({{u"a"_qs, u"s"_qs}, {u"b"_qs, u"s"_qs}}));
    const char* const indexes = "SELECT count(*) FROM sqlite_master WHERE type = 'index'";
    // Another program is writing while the program starts: the start reads the cards without the
    // index instead of waiting, so a lock released a moment later finds no index made.
    SqliteConnection other;
    QVERIFY(other.open(f.file));
    QVERIFY(other.execute("BEGIN IMMEDIATE"));
    std::thread releaser([&other] {
        QThread::msleep(500);
        other.execute("COMMIT");
    });
    CardStore& store = f.makeStore();
    const auto opened = store.OpenCardStore();
    releaser.join();
    QCOMPARE(opened, std::nullopt);
    QCOMPARE(keysIn(f.file, indexes), QList<qint64>{0});
    QCOMPARE(store.displaySet().contents().rowCount(), 2);
    // Statements still wait for another program as always.
    QVERIFY(other.execute("BEGIN IMMEDIATE"));
    std::thread second([&other] {
        QThread::msleep(300);
        other.execute("COMMIT");
    });
    const bool inserted = store.InsertCard({.citation = u"c"_qs, .source = u"s"_qs});
    second.join();
    QVERIFY(inserted);
    // The next start makes the index.
    QCOMPARE(store.OpenCardStore(), std::nullopt);
    QCOMPARE(keysIn(f.file, indexes), QList<qint64>{1});
}

QTEST_MAIN(TestTableViewLarge)
#include "test_tableview_large.moc"
