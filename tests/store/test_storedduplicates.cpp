#include "store/CardStore.h"
#include "store/SqliteDb.h"
#include "store/StoredDuplicates.h"
#include "store/TdmQuotarium.h"
#include "support/CountingEventPump.h"
#include "support/StoreFixture.h"

#include <QTest>

using namespace quotarium;

class TestStoredDuplicates : public QObject {
    Q_OBJECT

private slots:
    // Each imported text gets its strongest match among the stored cards, the lowest idx of equals.
    void strongestMatchPerText() {
        StoreFixture fixture;
        QList<std::pair<QString, QString>> cards{
            {QStringLiteral("사랑은 오래 참고 사랑은 온유하며 시기하지 아니하며"),
             QStringLiteral("성경")},                                                        // 1
            {QStringLiteral("사랑은 오래 참고, 사랑은 온유하며"), QStringLiteral("성경")},   // 2
            {QStringLiteral("사랑은 오래 참고 사랑은 온유하며"), QStringLiteral("다른 곳")}, // 3
            {QStringLiteral("우리는 오늘도 책을 읽으며 지난날의 기억을 천천히 떠올린다"),
             QStringLiteral("S")}, // 4
        };
        // Enough other cards that the walk takes several batches and handles events between them.
        for (int i = 0; i < 5000; ++i)
            cards.append({QStringLiteral("전혀 관계없는 카드 %1번").arg(i), QStringLiteral("S")});
        QVERIFY(fixture.open(cards));
        const QStringList texts{
            QStringLiteral("사랑은 오래 참고 사랑은 온유하며."),                         // exact of 2 and 3
            QStringLiteral("우리는 오늘도 책은 읽으며 지난날의 기억을 천천히 떠올린다"), // similar to 4
            QStringLiteral("시기하지 아니하며 사랑은 자랑하지 아니하며"),                // none
            QStringLiteral("온유하며 시기하지 아니하며"),                                // inside 1
        };
        QStringList keys;
        for (const QString& text : texts)
            keys << DuplicateKey(text);
        std::vector<StoredMatch> matches;
        QString errorText;
        CountingEventPump events;
        QVERIFY(FindStoredDuplicates(fixture.store->workingSet().connection(), DuplicateIndex(keys), matches,
                                     errorText, &events));
        QVERIFY(events.processEventsCalls >= 2);
        QCOMPARE(matches.size(), size_t(4));
        QCOMPARE(matches[0].idx, 2);
        QCOMPARE(matches[0].kind, DuplicateKind::Exact);
        QCOMPARE(matches[0].citation, cards[1].first);
        QCOMPARE(matches[1].idx, 4);
        QCOMPARE(matches[1].kind, DuplicateKind::Similar);
        QCOMPARE(matches[2].idx, -1);
        QCOMPARE(matches[2].kind, DuplicateKind::None);
        QCOMPARE(matches[3].idx, 1);
        QCOMPARE(matches[3].kind, DuplicateKind::Contained);
    }

    void unreadableTable() {
        StoreFixture fixture;
        QVERIFY(fixture.open({{QStringLiteral("a"), QStringLiteral("b")}}));
        QVERIFY(fixture.store->workingSet().connection().execute("DROP TABLE contents"));
        std::vector<StoredMatch> matches;
        QString errorText;
        QVERIFY(!FindStoredDuplicates(fixture.store->workingSet().connection(),
                                      DuplicateIndex({DuplicateKey(QStringLiteral("a"))}), matches,
                                      errorText));
        QVERIFY(errorText.contains(QStringLiteral("contents")));
    }
};

QTEST_GUILESS_MAIN(TestStoredDuplicates)
#include "test_storedduplicates.moc"
