#include "store/SearchFunctions.h"
#include "store/SearchIndex.h"
#include "store/SearchIndexKeeper.h"
#include "store/SqliteDb.h"
#include "support/TestDatabase.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <thread>

using namespace quotarium;

namespace {
using Keys = std::vector<qint64>;

// A file of `count` cards, a third of them in English.
QList<std::pair<QString, QString>> manyCards(int count) {
    QList<std::pair<QString, QString>> cards;
    for (int i = 0; i < count; ++i)
        cards.append(
            {i % 3 ? u"사랑은 오래 참고"_qs : u"Love is patient"_qs, u"출처 "_qs + QString::number(i % 7)});
    return cards;
}

// The data version the store would hold: it takes the index's own commits as its own.
struct FollowedVersion {
    qint64 seen;
    FollowedVersion(SearchIndexKeeper& keeper, SqliteConnection& db)
        : seen(db.dataVersion()) {
        QObject::connect(&keeper, &SearchIndexKeeper::indexWritten, &keeper,
                         [this](qint64 before, qint64 after, unsigned, unsigned) {
                             if (seen == before)
                                 seen = after;
                         });
    }
};

Keys scan(SqliteConnection& db, const QString& pattern) {
    SqliteStatement stmt(db,
                         "SELECT idx FROM contents WHERE citation LIKE ?1 OR source LIKE ?1 ORDER BY idx");
    stmt.bindText(1, pattern);
    Keys keys;
    while (stmt.step() == SqliteStatement::Step::Row)
        keys.push_back(stmt.columnInt64(0));
    return keys;
}
} // namespace

class TestSearchIndexKeeper : public QObject {
    Q_OBJECT
private slots:
    void aLargeFileIsIndexedInTheBackgroundWhileSearchesScan();
    void aSmallFileIsIndexedByTheFirstSearch();
    void anotherProgramsWriteDuringTheBuildIsNotTakenForTheIndexs();
    void aBuildStoppedHalfwayIsTakenUpAgain();
    void aTransactionLargerThanTheCacheWaitsForItsCommit();
};

void TestSearchIndexKeeper::aLargeFileIsIndexedInTheBackgroundWhileSearchesScan() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("quotarium.db"));
    const auto cards = manyCards(int(SearchIndexKeeper::CatchUpLimit) * 2);
    QVERIFY(CreateTestDatabase(file, cards));
    SqliteConnection db;
    QVERIFY(db.open(file));
    RegisterSearchFunctions(db);
    SearchIndexKeeper keeper(db);
    keeper.setTransactionCards(500);
    QSignalSpy status(&keeper, &SearchIndexKeeper::statusChanged);
    QSignalSpy written(&keeper, &SearchIndexKeeper::indexWritten);
    FollowedVersion version(keeper, db);

    keeper.startIfMuchWaits();
    QVERIFY(keeper.isBuilding());
    QVERIFY(!status.isEmpty());
    QCOMPARE(status.first().first().toString(), SearchIndexKeeper::BuildingStatus.arg(0));
    // Meanwhile the table answers.
    QVERIFY(!keeper.find(u"%LOVE%"_qs));
    QTRY_VERIFY_WITH_TIMEOUT(!keeper.isBuilding(), 60000);
    QCOMPARE(status.last().first().toString(), QString());
    QVERIFY(status.size() > 2);
    // Built on a connection of its own in many commits, each of them known as the index's: to the
    // store, nobody else wrote.
    QVERIFY(written.size() > 2);
    QCOMPARE(db.dataVersion(), version.seen);

    const std::optional<Keys> keys = keeper.find(u"%LOVE%"_qs);
    QVERIFY(keys);
    QCOMPARE(keys->size(), size_t(cards.size() / 3 + 1));
    QCOMPARE(*keys, scan(db, u"%LOVE%"_qs));
    QCOMPARE(*keeper.find(u"%출처 3%"_qs), scan(db, u"%출처 3%"_qs));
}

void TestSearchIndexKeeper::aSmallFileIsIndexedByTheFirstSearch() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("quotarium.db"));
    QVERIFY(CreateTestDatabase(file, {{u"사랑"_qs, u"A"_qs}, {u"미움"_qs, u"B"_qs}}));
    SqliteConnection db;
    QVERIFY(db.open(file));
    RegisterSearchFunctions(db);
    SearchIndexKeeper keeper(db);
    keeper.startIfMuchWaits();
    QVERIFY(!keeper.isBuilding());
    QCOMPARE(*keeper.find(u"%사랑%"_qs), Keys{1});
    // Wildcards inside the text are left to the table.
    QVERIFY(!keeper.find(u"%사_%"_qs));
}

void TestSearchIndexKeeper::anotherProgramsWriteDuringTheBuildIsNotTakenForTheIndexs() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("quotarium.db"));
    QVERIFY(CreateTestDatabase(file, manyCards(int(SearchIndexKeeper::CatchUpLimit) * 2)));
    SqliteConnection db;
    QVERIFY(db.open(file));
    RegisterSearchFunctions(db);
    SearchIndexKeeper keeper(db);
    keeper.setTransactionCards(500);
    FollowedVersion version(keeper, db);
    // The other program writes from a thread of its own while the window's thread goes on.
    std::thread other;
    std::atomic<bool> wrote = false;
    connect(&keeper, &SearchIndexKeeper::indexWritten, &keeper, [&] {
        if (!other.joinable())
            other = std::thread([&] {
                wrote =
                    ExecuteOn(file, "INSERT INTO contents (citation, source) VALUES ('zebra crossing', 'Z')");
            });
    });
    keeper.startIfMuchWaits();
    QTRY_VERIFY_WITH_TIMEOUT(!keeper.isBuilding(), 60000);
    QVERIFY(other.joinable());
    other.join();
    QVERIFY(wrote);
    // The store sees the other program's write as one, and the index has the card.
    QVERIFY(db.dataVersion() != version.seen);
    QCOMPARE(*keeper.find(u"%ZEBRA%"_qs), scan(db, u"%ZEBRA%"_qs));
    QCOMPARE(keeper.find(u"%ZEBRA%"_qs)->size(), size_t(1));
}

void TestSearchIndexKeeper::aBuildStoppedHalfwayIsTakenUpAgain() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("quotarium.db"));
    const auto cards = manyCards(int(SearchIndexKeeper::CatchUpLimit) * 3);
    QVERIFY(CreateTestDatabase(file, cards));
    {
        SqliteConnection db;
        QVERIFY(db.open(file));
        SearchIndexKeeper keeper(db);
        keeper.setTransactionCards(500);
        QSignalSpy written(&keeper, &SearchIndexKeeper::indexWritten);
        keeper.startIfMuchWaits();
        QTRY_VERIFY_WITH_TIMEOUT(!written.isEmpty(), 60000);
        QVERIFY(keeper.isBuilding());
        // The keeper goes with the file's connection while its worker is in the middle of a transaction.
    }
    SqliteConnection db;
    QVERIFY(db.open(file));
    RegisterSearchFunctions(db);
    SearchIndex index(db);
    QVERIFY(index.isInstalled());
    const qint64 waiting = index.waiting(cards.size() + 1);
    QVERIFY(waiting > 0 && waiting < cards.size());
    SearchIndexKeeper keeper(db);
    keeper.startIfMuchWaits();
    QTRY_VERIFY_WITH_TIMEOUT(!keeper.isBuilding(), 60000);
    QCOMPARE(index.waiting(10), 0);
    for (const QString& pattern : {u"%LOVE%"_qs, u"%출처 3%"_qs, u"%오래 참%"_qs})
        QCOMPARE(*keeper.find(pattern), scan(db, pattern));
}

void TestSearchIndexKeeper::aTransactionLargerThanTheCacheWaitsForItsCommit() {
    // Written to the file before its commit, a transaction would lock the window's connection out of
    // its reads, and the build would give it up again and again.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("quotarium.db"));
    const auto cards = manyCards(4000);
    QVERIFY(CreateTestDatabase(file, cards));
    SqliteConnection db;
    QVERIFY(db.open(file));
    RegisterSearchFunctions(db);
    SearchIndexKeeper keeper(db);
    keeper.setTransactionCards(int(cards.size()));
    keeper.setBuildCacheSize(10);
    QSignalSpy written(&keeper, &SearchIndexKeeper::indexWritten);
    FollowedVersion version(keeper, db);
    keeper.startIfMuchWaits();
    QTRY_VERIFY_WITH_TIMEOUT(!keeper.isBuilding(), 60000);
    QCOMPARE(keeper.buildsRolledBack(), 0);
    QVERIFY(!written.isEmpty());
    QCOMPARE(db.dataVersion(), version.seen);
    for (const QString& pattern : {u"%LOVE%"_qs, u"%출처 3%"_qs})
        QCOMPARE(*keeper.find(pattern), scan(db, pattern));
}

QTEST_GUILESS_MAIN(TestSearchIndexKeeper)
#include "test_searchindexkeeper.moc"
