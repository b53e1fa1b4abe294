/*
 * Checks how texts are recognised as repeats of one another, in steps that build on each other.
 * DuplicateKey reduces a text to its letters and digits, CompareDuplicateKeys grades two such
 * keys, and DuplicateIndex and MarkRepeats find the graded pairs in a whole list. Hand-made rows
 * pin down the pair comparison first; it then serves as the reference for the index, whose results
 * on random texts must agree with comparing every pair. The random generators have fixed seeds, so
 * a failure can be repeated.
 */
#include "app/util/DuplicateIndex.h"
#include "app/util/DuplicateText.h"

#include <QRandomGenerator>
#include <QTest>
#include <map>

using namespace quotarium;

// Makes the enum known to QMetaType, through which addColumn and QFETCH handle the values of a
// test table.
Q_DECLARE_METATYPE(quotarium::DuplicateKind)

class TestDuplicateText : public QObject {
    Q_OBJECT

private slots:
    void keys_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::newRow("spaces, line breaks and punctuation out")
            << QStringLiteral("  사랑은 오래 참고,\n사랑은 온유하며…  ")
            << QStringLiteral("사랑은오래참고사랑은온유하며");
        QTest::newRow("quotes and dashes")
            << QStringLiteral("“Love” — is ‘kind’!") << QStringLiteral("loveiskind");
        // The two forms of small sigma fold to the same letter, so the capital and the small word
        // give the same key.
        QTest::newRow("case folded, a final sigma too")
            << QStringLiteral("Love ΟΔΟΣ οδος") << QStringLiteral("loveοδοσοδοσ");
        // Given as bytes, because typed as text the separate letters would look just like the
        // composed syllables.
        QTest::newRow("decomposed Hangul composed")
            << QString::fromUtf8("\xE1\x84\x89\xE1\x85\xA1\xE1\x84\x85\xE1\x85\xA1\xE1\x86\xBC")
            << QStringLiteral("사랑");
        QTest::newRow("decomposed accent composed") << QStringLiteral("Cafe\u0301") << QStringLiteral("café");
        // Nothing separates numbers in a key: 12, 3 and 15 run together as 12315.
        QTest::newRow("digits stay, symbols go")
            << QStringLiteral("p. 12 + 3 = 15 ★") << QStringLiteral("p12315");
        // The character takes two QChars, and neither half is a letter by itself, so the key has
        // to be built from whole code points.
        QTest::newRow("a letter outside the BMP stays") << QStringLiteral("𠀀 x") << QStringLiteral("𠀀x");
    }
    void keys() {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QCOMPARE(DuplicateKey(text), key);
    }

    void kinds_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<DuplicateKind>("kind");
        QTest::newRow("same text, other spacing and punctuation")
            << QStringLiteral("사랑은 오래 참고, 사랑은 온유하며")
            << QStringLiteral("사랑은 오래 참고 사랑은 온유하며.") << DuplicateKind::Exact;
        // The shorter key has 14 letters and lies whole inside the longer one, which has 27.
        QTest::newRow("contained") << QStringLiteral("사랑은 오래 참고 사랑은 온유하며")
                                   << QStringLiteral(
                                          "그는 말했다. 사랑은 오래 참고 사랑은 온유하며 시기하지 아니하며")
                                   << DuplicateKind::Contained;
        QTest::newRow("too short to count as contained")
            << QStringLiteral("사랑은") << QStringLiteral("사랑은 오래 참고 사랑은 온유하며")
            << DuplicateKind::None;
        // One particle changed: every word but one differs in a word comparison, most bigrams stay.
        QTest::newRow("a particle changed is similar")
            << QStringLiteral("우리는 오늘도 책을 읽으며 지난날의 기억을 천천히 떠올린다")
            << QStringLiteral("우리는 오늘도 책은 읽으며 지난날의 기억을 천천히 떠올린다")
            << DuplicateKind::Similar;
        // Both are ordinary sentences of similar length; only the shared bigrams set this row
        // apart from the one before.
        QTest::newRow("another sentence is not")
            << QStringLiteral("우리는 오늘도 책을 읽으며 지난날의 기억을 천천히 떠올린다")
            << QStringLiteral("내일은 바다에 가서 파도 소리를 오래도록 들어야겠다") << DuplicateKind::None;
        QTest::newRow("half the words changed is not")
            << QStringLiteral("the quick brown fox jumps over the lazy dog")
            << QStringLiteral("the quick brown cat sleeps under the warm sun") << DuplicateKind::None;
        // Two empty keys are equal, yet they must not count as the same text, or cards without any
        // letters would all repeat each other.
        QTest::newRow("empty is nothing") << QString() << QString() << DuplicateKind::None;
    }
    void kinds() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(DuplicateKind, kind);
        QCOMPARE(CompareDuplicateKeys(DuplicateKey(a), DuplicateKey(b)), kind);
        // The kind may not depend on the order of the two texts. Which of them is the repeat is
        // decided later, in MarkRepeats.
        QCOMPARE(CompareDuplicateKeys(DuplicateKey(b), DuplicateKey(a)), kind);
    }

    // Texts of different books: a short text repeats none of them, and a text is contained in another
    // only when it is long and not much shorter; within one book the short ones count too.
    void kindsAcrossSources_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<DuplicateKind>("otherSource");
        QTest::addColumn<DuplicateKind>("sameSource");
        const QString passage =
            QStringLiteral("The Department of Philosophy met in the old hall on Monday to "
                           "settle, after a long quarrel, who would teach the course.");
        // The key has 10 letters: enough to count as contained within one book, too few across
        // books.
        QTest::newRow("one word inside a passage")
            << QStringLiteral("Department.") << passage << DuplicateKind::None << DuplicateKind::Contained;
        QTest::newRow("one word twice") << QStringLiteral("Department.") << QStringLiteral("department")
                                        << DuplicateKind::None << DuplicateKind::Exact;
        // This row and the next mark the limit across books. Their keys have 19 and 20 letters,
        // and only the longer one counts as the same text there; within one book both do.
        QTest::newRow("19 letters the same")
            << QStringLiteral("사랑은 오래 참고, 사랑은 온유하며 시기하지 아")
            << QStringLiteral("사랑은 오래 참고 사랑은 온유하며 시기하지 아.") << DuplicateKind::None
            << DuplicateKind::Exact;
        QTest::newRow("20 letters the same")
            << QStringLiteral("사랑은 오래 참고, 사랑은 온유하며 시기하지 아니")
            << QStringLiteral("사랑은 오래 참고 사랑은 온유하며 시기하지 아니.") << DuplicateKind::Exact
            << DuplicateKind::Exact;
        // The keys have 18 letters and share 16 of their 17 bigrams, so across books it is the
        // length alone that rules the pair out.
        QTest::newRow("a short sentence similar")
            << QStringLiteral("우리는 오늘도 책을 읽으며 기억을 떠올린다")
            << QStringLiteral("우리는 오늘도 책을 읽으며 기억을 떠올린대") << DuplicateKind::None
            << DuplicateKind::Similar;
        // With 25 letters the pair is long enough for both cases. One changed syllable touches two
        // of the 24 bigrams and leaves 22 shared.
        QTest::newRow("a long sentence similar")
            << QStringLiteral("우리는 오늘도 책을 읽으며 지난날의 기억을 천천히 떠올린다")
            << QStringLiteral("우리는 오늘도 책은 읽으며 지난날의 기억을 천천히 떠올린다")
            << DuplicateKind::Similar << DuplicateKind::Similar;
        // The length passes, the proportion does not: the passage has 95 letters in its key, and
        // three times 20 is only 60.
        QTest::newRow("20 letters, less than a third of the longer")
            << QStringLiteral("of Philosophy met in the") << passage << DuplicateKind::None
            << DuplicateKind::Contained;
        // Here the keys have 23 and 56 letters. Three times 23 is 69, which reaches 56, so the
        // pair counts across books too.
        QTest::newRow("20 letters, a third of the longer")
            << QStringLiteral("met in the old hall on Monday")
            << QStringLiteral("The Department of Philosophy met in the old hall on Monday to settle")
            << DuplicateKind::Contained << DuplicateKind::Contained;
        // Without the space the key has 6 letters, too few even within one book. The 8 letters in
        // shortTextInsideALongOne are enough.
        QTest::newRow("7 letters inside a passage of the same book")
            << QStringLiteral("the old") << passage << DuplicateKind::None << DuplicateKind::None;
    }
    void kindsAcrossSources() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(DuplicateKind, otherSource);
        QFETCH(DuplicateKind, sameSource);
        // Each row is tried with both source relations and in both orders.
        for (const bool same : {false, true}) {
            const DuplicateKind kind = same ? sameSource : otherSource;
            QCOMPARE(CompareDuplicateKeys(DuplicateKey(a), DuplicateKey(b), same), kind);
            QCOMPARE(CompareDuplicateKeys(DuplicateKey(b), DuplicateKey(a), same), kind);
        }
        // Without sources (the card editor's hint): as within one book.
        QCOMPARE(CompareDuplicateKeys(DuplicateKey(a), DuplicateKey(b)), sameSource);
    }

    // The index finds exactly what comparing every pair finds, over texts made to be alike: for each
    // key, through the first of its text and source.
    void indexFindsWhatEveryPairFinds_data() {
        QTest::addColumn<int>("sourceCount");
        QTest::addColumn<bool>("limited");
        QTest::newRow("one source") << 1 << true;
        QTest::newRow("three sources") << 3 << true;
        QTest::newRow("one source, no limits") << 1 << false;
    }
    void indexFindsWhatEveryPairFinds() {
        QFETCH(int, sourceCount);
        QFETCH(bool, limited);
        QRandomGenerator random(2026);
        const QString alphabet = QStringLiteral("가나다라마바사아자차");
        QStringList indexed;
        QStringList indexedSources;
        QStringList probes;
        QStringList probeSources;
        const auto source = [&] { return QStringLiteral("책 %1").arg(random.bounded(sourceCount)); };
        // The alphabet holds only Hangul syllables, which DuplicateKey leaves as they are, so
        // these texts can be used as keys directly.
        const auto make = [&](int length) {
            QString text;
            for (int i = 0; i < length; ++i)
                text += alphabet[random.bounded(alphabet.size())];
            return text;
        };
        for (int i = 0; i < 150; ++i) {
            QString base = make(random.bounded(1, 48));
            indexed << base;
            // Sources are compared as keys too, so the space in the generated name drops out.
            indexedSources << DuplicateKey(source());
            // Variants: the same, cut, extended, one character changed.
            QString variant = base;
            switch (random.bounded(4)) {
            case 0:
                break;
            case 1:
                // The start is below the length, so at least one letter is left.
                variant = base.mid(random.bounded(base.size()));
                break;
            case 2:
                variant = make(random.bounded(4)) + base + make(random.bounded(4));
                break;
            case 3:
                // The letter drawn may be the one already there; the variant is then simply the
                // same text.
                variant[random.bounded(base.size())] = alphabet[random.bounded(alphabet.size())];
                break;
            }
            // Each round adds two probes and two sources, which keeps the lists in step: 300
            // probes meet 150 indexed texts. The second probe is unrelated to the base, so chance
            // matches are tested as well.
            probes << variant << make(random.bounded(1, 24));
            probeSources << DuplicateKey(source()) << DuplicateKey(source());
        }
        const DuplicateIndex index(indexed, indexedSources,
                                   limited ? DuplicateIndex::Limits() : DuplicateIndex::Unlimited);
        // A key of the same text and source as an earlier one is found through the first of them.
        for (qsizetype i = 0; i < indexed.size(); ++i) {
            // The walk goes down to 0 without stopping, so the lowest index with the same text and
            // source is what remains.
            qsizetype first = i;
            for (qsizetype j = i - 1; j >= 0; --j)
                if (indexed[j] == indexed[i] && indexedSources[j] == indexedSources[i])
                    first = j;
            QCOMPARE(index.first(i), first);
        }
        std::map<DuplicateKind, int> found;
        for (qsizetype p = 0; p < probes.size(); ++p) {
            std::map<qsizetype, DuplicateKind> viaIndex;
            index.match(probes[p], probeSources[p], [&](qsizetype i, DuplicateKind kind) {
                // A text may be reported only once for a probe, even if the index reaches it in
                // several ways.
                QVERIFY(!viaIndex.count(i));
                viaIndex[i] = kind;
            });
            std::map<qsizetype, DuplicateKind> viaPairs;
            // The reference compares the probe with every text but keeps only those that are the
            // first of their text and source, since the index reports equal ones through that
            // first.
            for (qsizetype i = 0; i < indexed.size(); ++i)
                if (const DuplicateKind kind =
                        CompareDuplicateKeys(probes[p], indexed[i], probeSources[p] == indexedSources[i]);
                    kind != DuplicateKind::None && index.first(i) == i)
                    viaPairs[i] = kind;
            QCOMPARE(viaIndex, viaPairs);
            for (const auto& [i, kind] : viaPairs)
                ++found[kind];
        }
        // Without these counts the test could pass on texts that hardly ever match. A kind that
        // did not occur reads as 0 and fails.
        QVERIFY(found[DuplicateKind::Exact] > 20);
        QVERIFY(found[DuplicateKind::Contained] > 20);
        QVERIFY(found[DuplicateKind::Similar] > 20);
    }

    // A short text inside a long one shares none of the long one's rarest bigrams, nor enough bigrams to
    // be similar: it is found all the same.
    void shortTextInsideALongOne() {
        // The four short entries make the bigrams within each half of this text common: those of
        // the first half occur in entries 0, 1 and 3, those of the second in 0, 2 and 4. The other
        // letters of the long entry occur nowhere else and give it rarer bigrams.
        const QString inside = QStringLiteral("다라마바사아자차");
        const DuplicateIndex index({QStringLiteral("갸냐댜랴먀뱌샤") + inside + QStringLiteral("카타파하"),
                                    QStringLiteral("다라마바"), QStringLiteral("사아자차"),
                                    QStringLiteral("다라마바 하나"), QStringLiteral("사아자차 둘")});
        QList<qsizetype> found;
        index.match(inside, [&](qsizetype i, DuplicateKind kind) {
            QCOMPARE(kind, DuplicateKind::Contained);
            found << i;
        });
        // The short entries have only 4 letters in common with the text, too few to be contained
        // or similar, so only the long one is reported.
        QCOMPARE(found, QList<qsizetype>{0});
    }

    // Marking the repeats of a list through the index gives what comparing every pair gives: of each
    // text, the strongest way it repeats another (the shorter of a contained pair, else the later of
    // two), of equals the lowest other. Where the limits of the work are reached (texts of two letters,
    // all alike), every mark given is true, and the same text is always marked.
    void repeatsMatchEveryPair_data() {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<QString>("alphabet");
        QTest::addColumn<int>("sourceCount");
        QTest::addColumn<bool>("limited");
        QTest::newRow("ten syllables") << 1u << QStringLiteral("가나다라마바사아자차") << 1 << true;
        QTest::newRow("four letters") << 2u << QStringLiteral("abAB") << 1 << false;
        QTest::newRow("syllables, letters, punctuation")
            << 3u << QStringLiteral("사랑은 오래참고,. love IS 𝔸") << 1 << true;
        QTest::newRow("ten syllables, three books")
            << 4u << QStringLiteral("가나다라마바사아자차") << 3 << true;
        QTest::newRow("four letters, two books") << 5u << QStringLiteral("abAB") << 2 << false;
        QTest::newRow("four letters, limited") << 2u << QStringLiteral("abAB") << 1 << true;
        QTest::newRow("four letters, two books, limited") << 5u << QStringLiteral("abAB") << 2 << true;
    }
    void repeatsMatchEveryPair() {
        QFETCH(quint32, seed);
        QFETCH(QString, alphabet);
        QFETCH(int, sourceCount);
        QFETCH(bool, limited);
        QRandomGenerator random(seed);
        const auto make = [&](int length) {
            QString text;
            // Counts QChars, so a surrogate pair added last can make the text one longer than
            // asked.
            while (text.size() < length) {
                const int at = int(random.bounded(alphabet.size()));
                // A character outside the basic plane stays whole.
                text += alphabet[at].isSurrogate()
                            ? alphabet.mid(alphabet[at].isHighSurrogate() ? at : at - 1, 2)
                            : QString(alphabet[at]);
            }
            return text;
        };
        QStringList texts;
        for (int i = 0; i < 300; ++i) {
            // The first text has to be new, as there is nothing to vary yet; after that about half
            // are.
            if (texts.isEmpty() || random.bounded(2) == 0) {
                texts << make(int(random.bounded(1, 70)));
                continue;
            }
            // The text picked may itself be a variant, so chains of related texts arise. None is
            // ever empty: new ones have at least one character, and a cut leaves at least one, so
            // the range given to bounded() is above zero.
            QString text = texts[int(random.bounded(texts.size()))];
            switch (random.bounded(4)) {
            case 0:
                break;
            case 1:
                text = text.mid(int(random.bounded(text.size())));
                break;
            case 2:
                text = make(int(random.bounded(4))) + text + make(int(random.bounded(4)));
                break;
            case 3:
                text.insert(int(random.bounded(text.size() + 1)), make(1));
                break;
            }
            texts << text;
        }
        QStringList sources;
        for (qsizetype i = 0; i < texts.size(); ++i)
            sources << QStringLiteral("Book %1").arg(random.bounded(sourceCount));
        // Holds the expected marks, worked out by comparing every pair. An untouched entry keeps
        // the default: kind None and no original.
        std::vector<RepeatMark> pairs(size_t(texts.size()));
        for (qsizetype i = 0; i < texts.size(); ++i) {
            for (qsizetype j = i + 1; j < texts.size(); ++j) {
                const QString a = DuplicateKey(texts[i]);
                const QString b = DuplicateKey(texts[j]);
                const DuplicateKind kind = CompareDuplicateKeys(a, b, sources[i] == sources[j]);
                if (kind == DuplicateKind::None)
                    continue;
                // The later text is the repeat unless the kind is Contained; then the shorter one
                // is, even if it comes first in the list.
                qsizetype repeat = j;
                if (kind == DuplicateKind::Contained && a.size() != b.size())
                    repeat = a.size() < b.size() ? i : j;
                const qsizetype original = repeat == i ? j : i;
                RepeatMark& mark = pairs[size_t(repeat)];
                // Relies on the enum's values rising with the strength of the match. A stronger
                // kind replaces the mark, and among equal kinds the lowest original wins, so the
                // order in which pairs are visited does not matter.
                if (kind > mark.kind || (kind == mark.kind && original < mark.of))
                    mark = {original, kind};
            }
        }
        QStringList keys;
        QStringList sourceKeys;
        for (qsizetype i = 0; i < texts.size(); ++i) {
            keys << DuplicateKey(texts[i]);
            sourceKeys << DuplicateKey(sources[i]);
        }
        // Gets keys for texts and sources alike, while the reference above compared the raw source
        // names. Both agree, because the generated names differ only in their number.
        const DuplicateIndex index(keys, sourceKeys,
                                   limited ? DuplicateIndex::Limits() : DuplicateIndex::Unlimited);
        const std::vector<RepeatMark> marks = MarkRepeats(index);
        // Keys fold case, so this alphabet leaves just two letters, and with limits on, weaker
        // matches may be missed.
        const bool allAlike = limited && alphabet == QStringLiteral("abAB");
        std::map<DuplicateKind, int> kinds;
        for (size_t i = 0; i < pairs.size(); ++i) {
            ++kinds[pairs[i].kind];
            if (allAlike && pairs[i].kind != DuplicateKind::Exact) {
                // A missing mark is allowed here, a false one is not: any mark given is checked by
                // comparing the two texts directly.
                if (marks[i].kind == DuplicateKind::None)
                    continue;
                const qsizetype of = marks[i].of;
                QCOMPARE(
                    CompareDuplicateKeys(keys[qsizetype(i)], keys[of], sources[qsizetype(i)] == sources[of]),
                    marks[i].kind);
                continue;
            }
            QCOMPARE(marks[i].of, pairs[i].of);
            QCOMPARE(marks[i].kind, pairs[i].kind);
        }
        // Counted from the reference, so the texts are shown to hold enough of each kind whatever
        // the index found.
        QVERIFY(kinds[DuplicateKind::Exact] > 10);
        QVERIFY(kinds[DuplicateKind::Contained] > 10);
        QVERIFY(kinds[DuplicateKind::Similar] > 10);
    }

    // On text of three syllables every bigram and run of four is common to thousands of texts, and
    // comparing every pair would compare each text with all the others: within the limits each is
    // compared with a bounded number, and every text that is the same as another is still marked.
    void workPerTextStaysBoundedOnTextOfFewLetters() {
        QRandomGenerator random(11);
        const QString alphabet = QStringLiteral("가나다");
        QStringList keys;
        QList<qsizetype> copies;
        for (int i = 0; i < 6000; ++i) {
            // Every tenth text repeats an earlier one, which gives 600 copies, all at odd
            // positions.
            if (i % 10 == 9) {
                copies << i;
                keys << keys[int(random.bounded(i))];
                continue;
            }
            QString text;
            // The length is drawn once, from 20 to 59 letters.
            for (int length = int(random.bounded(20, 60)); text.size() < length;)
                text += alphabet[int(random.bounded(3))];
            keys << text;
        }
        const DuplicateIndex index(keys);
        const std::vector<RepeatMark> marks = MarkRepeats(index);
        const DuplicateIndex::Limits limits;
        // The bound grows with the number of texts, here 12000 times limits.compare, while
        // comparing every pair would take 17,997,000 comparisons.
        QVERIFY2(index.compared() <= qint64(keys.size()) * 2 * qint64(limits.compare),
                 qPrintable(QString::number(index.compared())));
        for (const qsizetype i : copies) {
            QCOMPARE(marks[size_t(i)].kind, DuplicateKind::Exact);
            // The mark must name the first text of that content, which may lie before the one that
            // was copied if that was itself a copy.
            QCOMPARE(marks[size_t(i)].of, keys.indexOf(keys[i]));
        }
        // Texts from elsewhere likewise.
        const qint64 before = index.compared();
        int found = 0;
        for (qsizetype i = 0; i < 3000; ++i)
            index.match(keys[i * 2], [&](qsizetype j, DuplicateKind kind) {
                // Adds 1 only for an exact match reported through the first text of that content;
                // other matches add nothing. Even positions hold no copies made above, so the
                // probes are the newly made texts.
                found += j == index.first(keys.indexOf(keys[i * 2])) && kind == DuplicateKind::Exact;
            });
        // One hit for each probe: the limits may drop weaker matches but not the same text.
        QCOMPARE(found, 3000);
        QVERIFY2(index.compared() - before <= 3000 * 2 * qint64(limits.compare),
                 qPrintable(QString::number(index.compared() - before)));
    }

    void repeats() {
        const QStringList texts{
            QStringLiteral("사랑은 오래 참고 사랑은 온유하며"),                   // 0
            QStringLiteral("전혀 다른 문장이 여기에 있습니다"),                   // 1
            QStringLiteral("사랑은 오래 참고, 사랑은 온유하며."),                 // 2: exact of 0
            QStringLiteral("사랑은 오래 참고 사랑은 온유하며 시기하지 아니하며"), // 3: holds 0
            QStringLiteral("전혀 다른 문장이 여기에 있었습니다"),                 // 4: similar to 1
        };
        // No sources are given, so the rules of one book hold. Texts 0, 1, 2 and 4 have keys of 14
        // or 15 letters, too short to count across books.
        const std::vector<RepeatMark> marks = MarkRepeats(texts);
        QCOMPARE(marks.size(), size_t(5));
        // The shorter of a contained pair is the repeat: 0 and 2 both repeat 3.
        QCOMPARE(marks[0].of, 3);
        QCOMPARE(marks[0].kind, DuplicateKind::Contained);
        // Text 1 is similar to text 4 but comes first, so the mark goes to 4 alone.
        QCOMPARE(marks[1].of, -1);
        // Text 2 also lies inside text 3, but being the same as text 0 is the stronger kind and
        // wins.
        QCOMPARE(marks[2].of, 0);
        QCOMPARE(marks[2].kind, DuplicateKind::Exact);
        // The longer text of a contained pair is not a repeat, so text 3 stays unmarked although
        // it holds two others.
        QCOMPARE(marks[3].of, -1);
        // One syllable was added: 12 of the 13 bigrams in text 1 also occur in text 4, which has
        // 14.
        QCOMPARE(marks[4].of, 1);
        QCOMPARE(marks[4].kind, DuplicateKind::Similar);
    }
};

QTEST_GUILESS_MAIN(TestDuplicateText)
#include "test_duplicatetext.moc"
