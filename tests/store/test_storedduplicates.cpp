#include "store/CardStore.h"
#include "store/SqliteDb.h"
#include "store/StoredDuplicates.h"
#include "store/TdmQuotarium.h"
#include "support/CountingEventPump.h"
#include "support/StoreFixture.h"

#include <QTest>

using namespace quotarium;

namespace {
using Cards = QList<std::pair<QString, QString>>;

const QString Passage =
    QStringLiteral("The Department of Philosophy met in the old hall on Monday to settle, "
                   "after a long quarrel, who would teach the course.");

// The stored cards of the tests below, and the imported texts with their sources.
Cards StoredCards() {
    Cards cards{
        {QStringLiteral("사랑은 오래 참고 사랑은 온유하며 시기하지 아니하며"), QStringLiteral("성경")}, // 1
        {QStringLiteral("사랑은 오래 참고, 사랑은 온유하며"), QStringLiteral("성경")},                  // 2
        {QStringLiteral("사랑은 오래 참고 사랑은 온유하며"), QStringLiteral("다른 곳")},                // 3
        {QStringLiteral("우리는 오늘도 책을 읽으며 지난날의 기억을 천천히 떠올린다"),
         QStringLiteral("S")},                                          // 4
        {QStringLiteral("Department."), QStringLiteral("영어 단어장")}, // 5
    };
    // Enough other cards that the walk takes several batches and handles events between them.
    for (int i = 0; i < 5000; ++i)
        cards.append({QStringLiteral("전혀 관계없는 카드 %1번").arg(i), QStringLiteral("S")});
    return cards;
}

struct Text {
    QString citation;
    QString source;
    qint64 idx;
    DuplicateKind kind;
};

QList<Text> ImportedTexts() {
    return {
        // Short: the same only as the card of its own book.
        {QStringLiteral("사랑은 오래 참고 사랑은 온유하며."), QStringLiteral("다른 곳"), 3,
         DuplicateKind::Exact},
        {QStringLiteral("사랑은 오래 참고 사랑은 온유하며."), QStringLiteral("다른 책"), -1,
         DuplicateKind::None},
        {QStringLiteral("우리는 오늘도 책은 읽으며 지난날의 기억을 천천히 떠올린다"),
         QStringLiteral("다른 책"), 4, DuplicateKind::Similar},
        {QStringLiteral("시기하지 아니하며 사랑은 자랑하지 아니하며"), QStringLiteral("성경"), -1,
         DuplicateKind::None},
        {QStringLiteral("온유하며 시기하지 아니하며"), QStringLiteral("성경"), 1, DuplicateKind::Contained},
        {QStringLiteral("온유하며 시기하지 아니하며"), QStringLiteral("다른 책"), -1, DuplicateKind::None},
        // A one-word card of another book is not a part of every passage that uses the word.
        {Passage, QStringLiteral("철학사"), -1, DuplicateKind::None},
        {QStringLiteral("department"), QStringLiteral("철학사"), -1, DuplicateKind::None},
        {QStringLiteral("department!"), QStringLiteral("영어 단어장"), 5, DuplicateKind::Exact},
    };
}

} // namespace

class TestStoredDuplicates : public QObject {
    Q_OBJECT

private slots:
    // Each imported text gets its strongest match among the stored cards, the lowest idx of equals,
    // each compared as from its source.
    void strongestMatchPerText() {
        StoreFixture fixture;
        QVERIFY(fixture.open(StoredCards()));
        const QList<Text> texts = ImportedTexts();
        QStringList keys;
        QStringList sources;
        for (const Text& text : texts) {
            keys << DuplicateKey(text.citation);
            sources << DuplicateKey(text.source);
        }
        std::vector<StoredMatch> matches;
        QString errorText;
        CountingEventPump events;
        QVERIFY(FindStoredDuplicates(fixture.store->workingSet().connection(), DuplicateIndex(keys, sources),
                                     matches, errorText, &events));
        QVERIFY(events.processEventsCalls >= 2);
        QCOMPARE(matches.size(), size_t(texts.size()));
        for (qsizetype i = 0; i < texts.size(); ++i) {
            QCOMPARE(matches[size_t(i)].idx, texts[i].idx);
            QCOMPARE(matches[size_t(i)].kind, texts[i].kind);
        }
        QCOMPARE(matches[0].citation, QStringLiteral("사랑은 오래 참고 사랑은 온유하며"));
    }

    // Texts of the same text and source are matched once, and each has the match.
    void copiesShareTheirMatch() {
        StoreFixture fixture;
        QVERIFY(fixture.open(
            {{QStringLiteral("a b c d e f g h i j k l m n o p q r s t u"), QStringLiteral("S")}}));
        const QString key = DuplicateKey(QStringLiteral("abcdefghijklmnopqrstu"));
        std::vector<StoredMatch> matches;
        QString errorText;
        QVERIFY(FindStoredDuplicates(
            fixture.store->workingSet().connection(),
            DuplicateIndex({key, key, u"x"_qs, key}, {u"s"_qs, u"t"_qs, u"s"_qs, u"s"_qs}), matches,
            errorText));
        for (const size_t i : {size_t(0), size_t(1), size_t(3)}) {
            QCOMPARE(matches[i].idx, 1);
            QCOMPARE(matches[i].kind, DuplicateKind::Exact);
        }
        QCOMPARE(matches[2].idx, -1);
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

        DuplicateMarking marking(fixture.file, {u"a"_qs}, {u"b"_qs});
        marking.start();
        QVERIFY(marking.waitForEnd(10000));
        QVERIFY(!marking.ok());
        QVERIFY(marking.errorText().contains(QStringLiteral("contents")));
    }

    // In a thread of its own, on a connection of its own: what the walk and the rows among themselves
    // give, the progress at its end.
    void markingInAThreadOfItsOwn() {
        StoreFixture fixture;
        QVERIFY(fixture.open(StoredCards()));
        const QList<Text> texts = ImportedTexts();
        QStringList citations;
        QStringList sources;
        for (const Text& text : texts) {
            citations << text.citation;
            sources << text.source;
        }
        DuplicateMarking marking(fixture.file, citations, sources);
        marking.start();
        QVERIFY(marking.waitForEnd(60000));
        QVERIFY(marking.ok());
        QCOMPARE(marking.fraction(), 1.0);
        for (qsizetype i = 0; i < texts.size(); ++i) {
            QCOMPARE(marking.stored()[size_t(i)].idx, texts[i].idx);
            QCOMPARE(marking.stored()[size_t(i)].kind, texts[i].kind);
        }
        const std::vector<RepeatMark> repeats = MarkRepeats(citations, sources);
        QCOMPARE(marking.repeats().size(), repeats.size());
        for (size_t i = 0; i < repeats.size(); ++i) {
            QCOMPARE(marking.repeats()[i].of, repeats[i].of);
            QCOMPARE(marking.repeats()[i].kind, repeats[i].kind);
        }
        // The short text of another book is no repeat; the one of its own book's card is inside it.
        QCOMPARE(repeats[1].kind, DuplicateKind::None);
        QCOMPARE(repeats[4].kind, DuplicateKind::None);
        QCOMPARE(repeats[5].kind, DuplicateKind::None);
    }

    // While another program holds the file the marking waits for it, and stops when asked.
    void waitsForAnotherProgramsLockAndStops() {
        StoreFixture fixture;
        QVERIFY(fixture.open({{QStringLiteral("사랑은 오래 참고 사랑은 온유하며"), QStringLiteral("S")}}));
        SqliteConnection other;
        QVERIFY(other.open(fixture.file));
        QVERIFY(other.execute("BEGIN EXCLUSIVE"));
        {
            DuplicateMarking marking(fixture.file, {u"사랑은 오래 참고 사랑은 온유하며"_qs}, {u"S"_qs});
            marking.start();
            QVERIFY(!marking.waitForEnd(300));
            marking.stop();
            QVERIFY(!marking.ok());
            QVERIFY(marking.errorText().isEmpty());
        }
        DuplicateMarking marking(fixture.file, {u"사랑은 오래 참고 사랑은 온유하며"_qs}, {u"S"_qs});
        marking.start();
        QVERIFY(!marking.waitForEnd(300));
        QVERIFY(other.execute("ROLLBACK"));
        QVERIFY(marking.waitForEnd(10000));
        QVERIFY(marking.ok());
        QCOMPARE(marking.stored().front().idx, 1);
        QCOMPARE(marking.stored().front().kind, DuplicateKind::Exact);
    }
};

QTEST_GUILESS_MAIN(TestStoredDuplicates)
#include "test_storedduplicates.moc"
