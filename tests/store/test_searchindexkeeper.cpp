#include "store/SearchFunctions.h"
#include "store/SearchIndexKeeper.h"
#include "store/SqliteDb.h"
#include "support/TestDatabase.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace quotarium;

namespace {
using Keys = std::vector<qint64>;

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
};

void TestSearchIndexKeeper::aLargeFileIsIndexedInTheBackgroundWhileSearchesScan() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("quotarium.db"));
    QList<std::pair<QString, QString>> cards;
    for (int i = 0; i < int(SearchIndexKeeper::CatchUpLimit) * 2; ++i)
        cards.append(
            {i % 3 ? u"사랑은 오래 참고"_qs : u"Love is patient"_qs, u"출처 "_qs + QString::number(i % 7)});
    QVERIFY(CreateTestDatabase(file, cards));
    SqliteConnection db;
    QVERIFY(db.open(file));
    RegisterSearchFunctions(db);
    SearchIndexKeeper keeper(db);
    QSignalSpy status(&keeper, &SearchIndexKeeper::statusChanged);
    const qint64 version = db.dataVersion();

    keeper.startIfMuchWaits();
    QVERIFY(keeper.isBuilding());
    QVERIFY(!status.isEmpty());
    QCOMPARE(status.first().first().toString(), SearchIndexKeeper::BuildingStatus.arg(0));
    // Meanwhile the table answers.
    QVERIFY(!keeper.find(u"%LOVE%"_qs));
    QTRY_VERIFY_WITH_TIMEOUT(!keeper.isBuilding(), 60000);
    QCOMPARE(status.last().first().toString(), QString());
    QVERIFY(status.size() > 2);
    // Built through the connection itself: to it, nobody else wrote.
    QCOMPARE(db.dataVersion(), version);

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

QTEST_GUILESS_MAIN(TestSearchIndexKeeper)
#include "test_searchindexkeeper.moc"
