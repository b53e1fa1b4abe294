#include "app/util/DuplicateText.h"
#include "store/CardStore.h"
#include "store/SimilarCards.h"
#include "store/TdmQuotarium.h"
#include "support/StoreFixture.h"

#include <QRandomGenerator>
#include <QTest>
#include <map>

using namespace quotarium;

namespace {

// Quotations of few letters, so that most cards share characters with most others, and variants of
// them as a user would type them again: other spacing and punctuation, other letter case, a word
// changed, words left off at either end.
class Quotations {
public:
    explicit Quotations(quint32 seed, QString letters)
        : random_(seed)
        , letters_(std::move(letters)) {}

    QStringList words(int count) {
        QStringList list;
        for (int w = 0; w < count; ++w) {
            QString word;
            const int length = 1 + int(random_.bounded(4));
            for (int c = 0; c < length; ++c)
                word += letters_[int(random_.bounded(int(letters_.size())))];
            list << word;
        }
        return list;
    }

    QString joined(const QStringList& words) {
        static const QStringList separators{QStringLiteral(" "),
                                            QStringLiteral(", "),
                                            QStringLiteral("  "),
                                            QStringLiteral(".\n"),
                                            QStringLiteral("! "),
                                            QStringLiteral("·"),
                                            QString()};
        QString text;
        for (qsizetype w = 0; w < words.size(); ++w) {
            if (w)
                text += separators[int(random_.bounded(int(separators.size())))];
            text += random_.bounded(4) == 0 ? words[w].toUpper() : words[w];
        }
        return text;
    }

    QString variant(const QStringList& original) {
        QStringList words = original;
        switch (random_.bounded(5)) {
        case 0: // other spacing, punctuation and case only
            break;
        case 1: // a word changed
            words[int(random_.bounded(int(words.size())))] = this->words(1).front();
            break;
        case 2: // words left off at the start
            words = words.mid(1 + int(random_.bounded(qMax<int>(1, int(words.size()) / 3))));
            break;
        case 3: // a word more at the end
            words += this->words(1);
            break;
        case 4: // one word split in two
            if (const int at = int(random_.bounded(int(words.size()))); words[at].size() > 1) {
                const QString word = words[at];
                words[at] = word.first(1);
                words.insert(at + 1, word.sliced(1));
            }
            break;
        }
        return joined(words);
    }

    quint32 bounded(quint32 n) { return random_.bounded(n); }

private:
    QRandomGenerator random_;
    QString letters_;
};

std::map<qint64, DuplicateKind> Matches(const SimilarCardSearch& search) {
    std::map<qint64, DuplicateKind> found;
    for (const SimilarCard& card : search.matches)
        found[card.idx] = card.kind;
    return found;
}

} // namespace

class TestSimilarCards : public QObject {
    Q_OBJECT

private slots:
    // On a small collection, within the limits, the finder finds exactly the cards that comparing the
    // quotation with every card finds; with tight limits it says it stopped short, and what it does
    // find is still right.
    void findsWhatComparingEveryCardFinds_data() {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<QString>("letters");
        QTest::newRow("hangul") << 1u << QStringLiteral("사랑은오래참고온유하며시기");
        QTest::newRow("hangul and latin") << 2u << QStringLiteral("책을읽는다abcLoveXY");
        QTest::newRow("few letters") << 3u << QStringLiteral("가나다ab");
        QTest::newRow("more letters") << 4u << QStringLiteral("시간이흐르면기억은남는다우리책moment123");
    }
    void findsWhatComparingEveryCardFinds() {
        QFETCH(quint32, seed);
        QFETCH(QString, letters);
        Quotations quotations(seed, letters);
        std::vector<QStringList> bases;
        QList<std::pair<QString, QString>> cards;
        for (int i = 0; i < 150; ++i) {
            if (!bases.empty() && quotations.bounded(3) == 0) {
                cards.append({quotations.variant(bases[quotations.bounded(quint32(bases.size()))]),
                              QStringLiteral("S")});
            } else {
                bases.push_back(quotations.words(3 + int(quotations.bounded(14))));
                cards.append({quotations.joined(bases.back()), QStringLiteral("S")});
            }
        }
        StoreFixture fixture;
        QVERIFY(fixture.open(cards));
        CardStore& store = *fixture.store;
        SimilarCards finder(store.workingSet().connection(),
                            [&store](const QString& pattern) { return store.searchIndex().find(pattern); });
        SimilarCards cramped(store.workingSet().connection(),
                             [&store](const QString& pattern) { return store.searchIndex().find(pattern); });
        cramped.setLimits({40, 3});

        int matched = 0;
        int stoppedShort = 0;
        for (int q = 0; q < 80; ++q) {
            const QString typed = q % 2 == 0
                                      ? quotations.variant(bases[quotations.bounded(quint32(bases.size()))])
                                      : quotations.joined(quotations.words(2 + int(quotations.bounded(14))));
            // Now and then the card being edited, which never counts.
            const qint64 edited = quotations.bounded(3) == 0 ? 1 + qint64(quotations.bounded(150)) : -1;
            const QString key = DuplicateKey(typed);
            std::map<qint64, DuplicateKind> expected;
            for (qsizetype i = 0; i < cards.size(); ++i) {
                const DuplicateKind kind = CompareDuplicateKeys(key, DuplicateKey(cards[i].first));
                if (kind != DuplicateKind::None && i + 1 != edited)
                    expected[i + 1] = kind;
            }
            const SimilarCardSearch search = finder.find(typed, edited);
            QVERIFY2(search.complete, qPrintable(typed));
            QVERIFY2(Matches(search) == expected, qPrintable(typed));
            matched += int(expected.size());

            const SimilarCardSearch short_ = cramped.find(typed, edited);
            for (const auto& [idx, kind] : Matches(short_)) {
                QVERIFY(expected.count(idx));
                QCOMPARE(expected.at(idx), kind);
            }
            if (!short_.complete)
                ++stoppedShort;
            else
                QVERIFY(Matches(short_) == expected);
        }
        // The sets hold matches of every kind, and the tight limits bite.
        QVERIFY(matched > 20);
        QVERIFY(stoppedShort > 0);
    }

    // In a collection of varied quotations the finder reads a handful of cards, not the collection,
    // and still finds the card typed again with other spacing and punctuation.
    void readsFewCardsOfALargerCollection() {
        QString letters;
        for (char16_t c = 0xAC00; letters.size() < 900; c += 7)
            letters += QChar(c);
        Quotations quotations(7, letters);
        QList<std::pair<QString, QString>> cards;
        std::vector<QStringList> words;
        for (int i = 0; i < 1800; ++i) {
            words.push_back(quotations.words(6 + int(quotations.bounded(10))));
            cards.append({words.back().join(QLatin1Char(' ')), QStringLiteral("S")});
        }
        StoreFixture fixture;
        QVERIFY(fixture.open(cards));
        CardStore& store = *fixture.store;
        SimilarCards finder(store.workingSet().connection(),
                            [&store](const QString& pattern) { return store.searchIndex().find(pattern); });
        for (int card : {0, 1000, 1799}) {
            const SimilarCardSearch search = finder.find(words[size_t(card)].join(QStringLiteral(", ")));
            QVERIFY(!search.matches.empty());
            QCOMPARE(search.matches.front().idx, card + 1);
            QCOMPARE(search.matches.front().kind, DuplicateKind::Exact);
            QVERIFY(search.complete);
            QVERIFY2(search.compared < 60, qPrintable(QString::number(search.compared)));
            QVERIFY2(search.keysRead < cards.size(), qPrintable(QString::number(search.keysRead)));
        }
    }

    // Nothing to compare, or a collection without cards: no match, and nothing was stopped short.
    void emptyTextOrCollection() {
        StoreFixture fixture;
        QVERIFY(fixture.open());
        CardStore& store = *fixture.store;
        SimilarCards finder(store.workingSet().connection(),
                            [&store](const QString& pattern) { return store.searchIndex().find(pattern); });
        for (const QString& text : {QString(), QStringLiteral(" .,! "), QStringLiteral("사랑은 오래 참고")}) {
            const SimilarCardSearch search = finder.find(text);
            QVERIFY(search.matches.empty());
            QVERIFY(search.complete);
        }
    }
};

QTEST_GUILESS_MAIN(TestSimilarCards)
#include "test_similarcards.moc"
