/*
 * Checks the search index by giving the same pattern to the index and to a plain scan of the
 * table, and requiring the same keys in the same order. `Fixture` holds a temporary card file, the
 * program's connection and the index over it; `build` advances the index until it is complete.
 * Other writes mostly go through `outside`, on a separate connection, so the index has to learn of
 * them from what the file itself records. A search follows waiting changes before it answers. It
 * may also give no answer, which leaves the search to the scan and is not an error as long as the
 * error text is empty.
 */
#include "store/SearchFunctions.h"
#include "store/SearchIndex.h"
#include "store/SqliteDb.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace quotarium;

namespace {
using Keys = std::vector<qint64>;
using Cards = QList<std::pair<QString, QString>>;

// A card file, the program's connection with its LIKE, and the index over it.
struct Fixture {
    // The order of the members matters, as they are destroyed from the last to the first: the
    // index goes before the connection it works on, and the connection before the folder with the
    // file is removed.
    QTemporaryDir dir;
    QString file;
    SqliteConnection db;
    std::unique_ptr<SearchIndex> index;

    explicit Fixture(const Cards& cards) {
        file = dir.filePath(QStringLiteral("quotarium.db"));
        QVERIFY(CreateTestDatabase(file, cards));
        QVERIFY(db.open(file));
        // Comes before the index and before any scan, so that both compare letters by the
        // program's rules on this connection.
        RegisterSearchFunctions(db);
        index = std::make_unique<SearchIndex>(db);
        QVERIFY(index->install());
    }

    // Takes seven cards at a time, so even the fifteen edge cards need more than one round and the
    // joins between rounds are tested too. A failed step ends the loop through the check.
    void build() {
        SearchIndex::Progress progress;
        do {
            progress = index->advance(7);
            QVERIFY2(progress.ok, qPrintable(progress.error));
        } while (!progress.complete);
    }

    // One bound pattern serves both columns, and a card that matches in both is listed once. The
    // keys come in ascending order, which is the order the index has to answer in.
    Keys scan(const QString& pattern) {
        SqliteStatement stmt(
            db, "SELECT idx FROM contents WHERE citation LIKE ?1 OR source LIKE ?1 ORDER BY idx");
        return keysOf(stmt, pattern);
    }
    // LIKE knows nothing of Korean initials, so patterns with them are scanned with
    // `search_initials`, which takes the pattern first and the text second.
    Keys scanInitials(const QString& pattern) {
        SqliteStatement stmt(db, "SELECT idx FROM contents WHERE search_initials(?1, citation) OR "
                                 "search_initials(?1, source) ORDER BY idx");
        return keysOf(stmt, pattern);
    }
    static Keys keysOf(SqliteStatement& stmt, const QString& pattern) {
        stmt.bindText(1, pattern);
        Keys keys;
        while (stmt.step() == SqliteStatement::Step::Row)
            keys.push_back(stmt.columnInt64(0));
        return keys;
    }

    // Runs SQL as another program would: a connection of its own, without this program's functions.
    void outside(const char* sql) { QVERIFY2(ExecuteOn(file, sql), sql); }
};

QString keysText(const Keys& keys) {
    QStringList parts;
    for (qint64 k : keys)
        parts << QString::number(k);
    return parts.join(u',');
}

// No answer counts as a failure here; tests in which the index may decline call `find` themselves.
// A failed check returns from this helper only, so a caller that loops has to ask
// `currentTestFailed` if it wants to stop.
void compareWithScan(Fixture& f, const QString& text) {
    const QString pattern = u'%' + text + u'%';
    const std::optional<Keys> found = f.index->find(pattern);
    QVERIFY2(found, qPrintable(u"no answer for "_qs + text + u" "_qs + f.index->errorText()));
    const Keys expected = f.scan(pattern);
    QVERIFY2(*found == expected,
             qPrintable(text + u": index "_qs + keysText(*found) + u", scan "_qs + keysText(expected)));
}

// Texts where folding is more than ASCII: final sigma, long s, the Kelvin sign, sharp s and its
// capital, Cherokee (folds to its capitals), Deseret outside the Basic Multilingual Plane, and the
// wildcard signs as plain characters of a text.
const Cards EdgeCards = {
    {u"사랑은 오래 참고 사랑은 온유하며"_qs, u"고린도전서"_qs},
    {u"ὁ λόγος"_qs, u"ΛΌΓΟΣ"_qs},
    {u"ſtraße"_qs, u"STRASSE"_qs},
    {u"100 \u212A"_qs, u"Kelvin"_qs},
    {u"STRAẞE"_qs, u"ß"_qs},
    {u"ᏣᎳᎩ"_qs, u"ꮳꮃꭹ"_qs},
    {u"𐐀𐐨"_qs, u"Deseret"_qs},
    {u"100% 확실"_qs, u"snake_case"_qs},
    {QString(), u"빈 인용구"_qs},
    {u"love 사랑 Love"_qs, u"mixed"_qs},
    {u"he said \"yes\" it's"_qs, u"quotes"_qs},
    {u"abc"_qs, u"def"_qs},
    {u"😀 smile"_qs, u"emoji"_qs},
    {u"랑"_qs, u"랑"_qs},
    {u"source apart"_qs, u"vwxy wxyz"_qs},
};
} // namespace

class TestSearchIndex : public QObject {
    Q_OBJECT
private slots:
    void edgeTextsGiveTheScansRows_data();
    void edgeTextsGiveTheScansRows();
    void wildcardsAndUncarriedTextsAreLeftToTheScan_data();
    void wildcardsAndUncarriedTextsAreLeftToTheScan();
    void randomPatternsGiveTheScansRows_data();
    void randomPatternsGiveTheScansRows();
    void oddTextsAreFoundByTheScanBeside();
    void anotherProgramsWritesBetweenTwoSearchesAreFound();
    void writesDuringTheBuildAreFollowed();
    void replacingAndRenumberingRowsIsFollowed();
    void tooManyWaitingKeysLeaveTheSearchToTheScan();
    void emptyingAllCardsDropsTrackingAndStartsAfresh();
    void initialsFindTheSyllablesTheyBegin_data();
    void initialsFindTheSyllablesTheyBegin();
    void randomInitialsGiveTheScansRows();
    void longTextsGiveTheScansRows();
    void aLongTextOfVeryManyCardsGivesTheScansRows();
    void aBuildInterruptedHalfwayLeavesAnIndexThatAnswersRight();
    void aWideFileIsReadInTwoHalves();
    void keysAreCollectedOnlyIntoTheListBoundForThem();
    void manyCardsOfOneSourceAreCheckedOrLeftToTheScan();
    void anIndexOfTheEarlierLayoutIsMadeAgain();
};

void TestSearchIndex::edgeTextsGiveTheScansRows_data() {
    QTest::addColumn<QString>("text");
    // Says whether the scan itself should find anything. Without it, a pattern mistyped in the
    // table would pass as two empty answers that agree.
    QTest::addColumn<bool>("found");
    QTest::newRow("two syllables") << u"사랑"_qs << true;
    QTest::newRow("one syllable") << u"랑"_qs << true;
    QTest::newRow("syllables and space") << u"사랑은 오래"_qs << true;
    QTest::newRow("whole quotation") << u"사랑은 오래 참고 사랑은 온유하며"_qs << true;
    QTest::newRow("whole source") << u"고린도전서"_qs << true;
    QTest::newRow("absent") << u"zebra"_qs << false;
    QTest::newRow("final sigma") << u"λόγοσ"_qs << true;
    // A single character is shorter than the pairs and longer runs that can be looked up, yet it
    // must still be answered, and with the same folding.
    QTest::newRow("sigma alone") << u"ς"_qs << true;
    QTest::newRow("capital sigma pair") << u"οΣ"_qs << true;
    QTest::newRow("long s") << u"ST"_qs << true;
    QTest::newRow("long s alone") << u"ſ"_qs << true;
    // The text holds the Kelvin sign and the pattern a plain k; the next row turns this round.
    QTest::newRow("kelvin sign by k") << u"0 k"_qs << true;
    QTest::newRow("k by kelvin sign") << u"\u212Ael"_qs << true;
    QTest::newRow("sharp s") << u"ß"_qs << true;
    QTest::newRow("capital sharp s") << u"raẞ"_qs << true;
    // Found through the source STRASSE, which is written with two plain letters. Whether cards
    // with ß also match is left to the scan, and the index has to agree with it.
    QTest::newRow("sharp s is not ss") << u"rass"_qs << true;
    QTest::newRow("cherokee small") << u"ꮳꮃ"_qs << true;
    QTest::newRow("cherokee capital") << u"ᎳᎩ"_qs << true;
    QTest::newRow("deseret") << u"𐐨𐐨"_qs << true;
    QTest::newRow("deseret one") << u"𐐀"_qs << true;
    QTest::newRow("latin case") << u"LOVE"_qs << true;
    QTest::newRow("mixed scripts") << u"e 사"_qs << true;
    QTest::newRow("quote pair") << u"\"y"_qs << true;
    QTest::newRow("quoted word") << u"\"yes\""_qs << true;
    QTest::newRow("apostrophe") << u"it's"_qs << true;
    // The card has "abc" as its citation and "def" as its source. An index that joined the two
    // columns would find "cd" at the seam.
    QTest::newRow("not across columns") << u"cd"_qs << false;
    QTest::newRow("not across columns long") << u"bcde"_qs << false;
    QTest::newRow("emoji") << u"😀"_qs << true;
    QTest::newRow("emoji and space") << u"😀 S"_qs << true;
    QTest::newRow("percent sign as text after") << u"확실"_qs << true;
    QTest::newRow("empty citation's source") << u"빈 인용"_qs << true;
    QTest::newRow("pattern equal to a whole text") << u"랑"_qs << true;
    QTest::newRow("three, a whole quotation") << u"abc"_qs << true;
    QTest::newRow("three across columns") << u"cde"_qs << false;
    QTest::newRow("three ending a source") << u"XYZ"_qs << true;
    QTest::newRow("four in a source") << u"vwxy"_qs << true;
    // The source is "vwxy wxyz": both runs of four of the pattern, "vwxy" and "wxyz", are in it,
    // but not overlapping. Finding the runs is therefore not enough, and the text itself has to be
    // checked.
    QTest::newRow("a source's runs apart") << u"vwxyz"_qs << false;
    QTest::newRow("a source's runs together") << u"wxy w"_qs << true;
}

void TestSearchIndex::edgeTextsGiveTheScansRows() {
    QFETCH(QString, text);
    QFETCH(bool, found);
    Fixture f(EdgeCards);
    f.build();
    // Tests the scan before the index is compared with it, as it is the measure for everything
    // that follows.
    QCOMPARE(!f.scan(u'%' + text + u'%').empty(), found);
    compareWithScan(f, text);
}

void TestSearchIndex::wildcardsAndUncarriedTextsAreLeftToTheScan_data() {
    QTest::addColumn<QString>("pattern");
    // The percent sign within the pattern is a wildcard, although one card really contains these
    // characters in a row. The index looks for fixed text and so cannot stand in for it.
    QTest::newRow("percent inside") << u"%0% 확%"_qs;
    QTest::newRow("underscore inside") << u"%e_c%"_qs;
    QTest::newRow("only percent") << u"%%%"_qs;
    QTest::newRow("not a containment") << u"사랑%"_qs;
    QTest::newRow("U+FFFF") << u"%a\uFFFFb%"_qs;
    QTest::newRow("U+0000") << (u"%a"_qs + QChar(0) + u"b%"_qs);
}

void TestSearchIndex::wildcardsAndUncarriedTextsAreLeftToTheScan() {
    QFETCH(QString, pattern);
    Fixture f(EdgeCards);
    f.build();
    QVERIFY(!f.index->find(pattern));
    // The index declines without reporting an error. A caller can thus tell "use the scan" from a
    // search that broke.
    QVERIFY(f.index->errorText().isEmpty());
}

void TestSearchIndex::randomPatternsGiveTheScansRows_data() {
    QTest::addColumn<QString>("alphabet");
    QTest::newRow("hangul") << u"사랑은오래참고온유하며가나다 "_qs;
    QTest::newRow("latin with case") << u"abcABCkKsSß ẞ\u212Aſ"_qs;
    QTest::newRow("greek") << u"σςΣλόγΟ "_qs;
    QTest::newRow("mixed") << u"사랑LoveloVEσςΣᏣꮳ𐐀𐐨'\" 1"_qs;
}

void TestSearchIndex::randomPatternsGiveTheScansRows() {
    QFETCH(QString, alphabet);
    // The seed is derived from the alphabet, so each row draws its own texts and a failing one can
    // be run again with the same ones.
    QRandomGenerator random(quint32(qHash(alphabet)));
    // Letters are kept as whole code points. Drawn as UTF-16 units, the Deseret letters would fall
    // apart into half pairs.
    QList<uint> letters;
    for (char32_t c : alphabet.toUcs4())
        letters << uint(c);
    const auto randomText = [&](int length) {
        QList<uint> text;
        for (int i = 0; i < length; ++i)
            text << letters[random.bounded(int(letters.size()))];
        return QString::fromUcs4(reinterpret_cast<const char32_t*>(text.constData()), text.size());
    };
    Cards cards;
    // The upper bounds are excluded: citations have 0 to 39 letters and sources 0 to 7, so empty
    // texts and very short ones occur.
    for (int i = 0; i < 200; ++i)
        cards.append({randomText(random.bounded(0, 40)), randomText(random.bounded(0, 8))});
    Fixture f(cards);
    f.build();

    for (int i = 0; i < 150; ++i) {
        // A piece of a card, letters changed in case at random; or letters drawn at random.
        QString pattern;
        if (i % 3 != 0) {
            const auto& card = cards[random.bounded(int(cards.size()))];
            const QString& text = random.bounded(2) ? card.first : card.second;
            if (text.isEmpty())
                continue;
            const int from = random.bounded(int(text.size()));
            pattern = text.mid(from, random.bounded(1, 9));
            // The cut counts UTF-16 units and may go through the middle of a pair, so a stray half
            // is dropped at either end. If the piece was a single half, nothing is left, which is
            // why the size is asked before `front` and empty patterns are passed over below.
            if (pattern.back().isHighSurrogate())
                pattern.chop(1);
            if (pattern.size() > 0 && pattern.front().isLowSurrogate())
                pattern.remove(0, 1);
            QString changed;
            for (char32_t c : pattern.toUcs4()) {
                const QString one = QString::fromUcs4(&c, 1);
                // Changing case may change the length, as ß becomes SS in capitals. The pattern
                // then need not occur in its own card any more, and the scan decides what is
                // right.
                changed += random.bounded(2) ? one.toUpper() : one.toLower();
            }
            pattern = changed;
        } else {
            pattern = randomText(random.bounded(1, 4));
        }
        if (pattern.isEmpty())
            continue;
        compareWithScan(f, pattern);
        // Stops at the first difference, so that one fault does not fill the log with a hundred
        // more.
        if (QTest::currentTestFailed())
            return;
    }
}

void TestSearchIndex::oddTextsAreFoundByTheScanBeside() {
    Fixture f({{u"보통"_qs, u"출처"_qs}});
    // The byte FF occurs in no valid UTF-8 text, so this citation cannot be read as ordinary
    // characters from end to end. It becomes card 2.
    f.outside("INSERT INTO contents (citation, source) VALUES (CAST(X'EC82ACFF' AS TEXT), 'raw')");
    f.outside("INSERT INTO contents (citation, source) VALUES ('사' || char(65535) || '랑', 'nonchar')");
    // Neither column holds ordinary text here: the citation is NULL and the source is given as a
    // number, in which "234" must still be found.
    f.outside("INSERT INTO contents (citation, source) VALUES (NULL, 12345)");
    f.build();
    compareWithScan(f, u"사"_qs);
    compareWithScan(f, u"raw"_qs);
    compareWithScan(f, u"사\uFFFD랑"_qs);
    compareWithScan(f, u"234"_qs);
    compareWithScan(f, u"보통"_qs);
    // These are cards 2 and 3, the one with the stray byte and the one with the noncharacter. The
    // count makes sure that the agreement above was not about two empty answers.
    QCOMPARE(f.index->find(u"%사%"_qs)->size(), size_t(2));
    QCOMPARE(f.index->find(u"%234%"_qs)->size(), size_t(1));
}

void TestSearchIndex::anotherProgramsWritesBetweenTwoSearchesAreFound() {
    Fixture f({{u"사랑은 오래"_qs, u"A"_qs}, {u"미움"_qs, u"B"_qs}, {u"사랑 노래"_qs, u"C"_qs}});
    f.build();
    QCOMPARE(*f.index->find(u"%사랑%"_qs), (Keys{1, 3}));
    f.outside("INSERT INTO contents (citation, source) VALUES ('새 사랑', 'D')");
    f.outside("UPDATE contents SET citation = '사랑이 되었다' WHERE idx = 2");
    f.outside("UPDATE contents SET citation = '노래' WHERE idx = 3");
    // The one search has to take in three changes: card 4 is new, card 2 has gained the word and
    // card 3 has lost it.
    QCOMPARE(*f.index->find(u"%사랑%"_qs), (Keys{1, 2, 4}));
    QCOMPARE(*f.index->find(u"%미움%"_qs), Keys{});
    f.outside("DELETE FROM contents WHERE idx = 1");
    QCOMPARE(*f.index->find(u"%사랑%"_qs), (Keys{2, 4}));
    QCOMPARE(*f.index->find(u"%사랑은 오%"_qs), Keys{});
    // A card changed twice before the index follows it: the first texts are the ones it held.
    f.outside("UPDATE contents SET citation = 'first' WHERE idx = 4");
    f.outside("UPDATE contents SET citation = 'second' WHERE idx = 4");
    QCOMPARE(*f.index->find(u"%새 사랑%"_qs), Keys{});
    QCOMPARE(*f.index->find(u"%first%"_qs), Keys{});
    // The braces make a list with the single key 4, not a list of four zeros.
    QCOMPARE(*f.index->find(u"%second%"_qs), Keys{4});
    // Searching alone has caught up with all the changes; no call to `advance` came in between.
    QCOMPARE(f.index->waiting(10), 0);
}

void TestSearchIndex::writesDuringTheBuildAreFollowed() {
    Cards cards;
    for (int i = 1; i <= 40; ++i)
        cards.append({u"카드 "_qs + QString::number(i), u"출처"_qs});
    Fixture f(cards);
    // Ten of the forty cards are indexed after this call, so the build stands between cards 10 and
    // 11.
    const SearchIndex::Progress first = f.index->advance(10);
    QVERIFY(first.ok && !first.complete);
    QVERIFY(first.fraction > 0 && first.fraction < 1);
    // One card the build has indexed and one it has not reached, changed and deleted.
    f.outside("UPDATE contents SET citation = '바뀐 카드' WHERE idx = 5");
    f.outside("UPDATE contents SET citation = '바뀐 카드' WHERE idx = 30");
    // Card 6 already has entries that must go, while card 31 has none yet and must not be indexed
    // from an outdated plan of the build. The card inserted next gets key 41.
    f.outside("DELETE FROM contents WHERE idx IN (6, 31)");
    f.outside("INSERT INTO contents (citation, source) VALUES ('바뀐 카드', '새')");
    f.build();
    // The texts are two to four characters long, so lookups of different kinds are compared. "카드
    // 6" also matches cards such as 36 once card 6 itself is gone.
    for (const QString& text : {u"바뀐"_qs, u"카드 5"_qs, u"카드 6"_qs, u"카드 3"_qs, u"카드"_qs, u"드 "_qs})
        compareWithScan(f, text);
    QCOMPARE(*f.index->find(u"%바뀐 카드%"_qs), (Keys{5, 30, 41}));
}

void TestSearchIndex::replacingAndRenumberingRowsIsFollowed() {
    Fixture f({{u"하나"_qs, u"A"_qs}, {u"둘"_qs, u"B"_qs}, {u"셋"_qs, u"C"_qs}});
    f.build();
    // Unless recursive triggers are switched on, SQLite fires no delete trigger for a row that
    // REPLACE pushes out. The old text of card 2 must leave the index all the same.
    f.outside("INSERT OR REPLACE INTO contents (idx, citation, source) VALUES (2, '넷', 'D')");
    // Card 1 takes key 3, and the card that had it disappears. One statement thus frees a key,
    // reuses another and loses a text; the keys 2 and 3 remain.
    f.outside("UPDATE OR REPLACE contents SET idx = 3 WHERE idx = 1");
    for (const QString& text : {u"하나"_qs, u"둘"_qs, u"셋"_qs, u"넷"_qs})
        compareWithScan(f, text);
    QCOMPARE(*f.index->find(u"%하나%"_qs), Keys{3});
    QCOMPARE(*f.index->find(u"%셋%"_qs), Keys{});
}

void TestSearchIndex::tooManyWaitingKeysLeaveTheSearchToTheScan() {
    Cards cards;
    for (int i = 0; i < 30; ++i)
        cards.append({u"사랑"_qs, u"출처"_qs});
    Fixture f(cards);
    // Nothing has been built, so all thirty cards are waiting. That is above the limit of 20, and
    // the search gives no answer instead of indexing them first.
    QVERIFY(!f.index->find(u"%사랑%"_qs, 20));
    // Still thirty: the refused search did not index part of them. With a limit equal to the
    // number waiting, the next search does the work and answers.
    QCOMPARE(f.index->waiting(100), 30);
    QCOMPARE(f.index->find(u"%사랑%"_qs, 30)->size(), size_t(30));
}

void TestSearchIndex::emptyingAllCardsDropsTrackingAndStartsAfresh() {
    Fixture f({{u"사랑"_qs, u"A"_qs}, {u"사랑"_qs, u"B"_qs}});
    f.build();
    // Takes the triggers away before the table is emptied, so the deletion need not note each row.
    // From here until the index is made again, it knows nothing of what changes.
    QVERIFY(f.index->dropTracking());
    QVERIFY(!f.index->isInstalled());
    // Without triggers the engine empties the table at once, and nothing notes the rows.
    f.outside("DELETE FROM contents");
    f.outside("INSERT INTO contents (citation, source) VALUES ('사랑', 'C')");
    // The next search makes the index again over what the table holds now.
    QCOMPARE(*f.index->find(u"%사랑%"_qs), Keys{3});
    QVERIFY(f.index->isInstalled());
    QCOMPARE(*f.index->find(u"%A%"_qs), Keys{});
    // Shows that tracking is back as well: this card is written after the index was made again and
    // is found without another full build.
    f.outside("INSERT INTO contents (citation, source) VALUES ('사랑', 'D')");
    QCOMPARE(*f.index->find(u"%사랑%"_qs), (Keys{3, 4}));
}

void TestSearchIndex::initialsFindTheSyllablesTheyBegin_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<qint64>>("expected");
    // 1 사랑, 2 서로, 3 사람, 4 소리 없는, 5 the jamo themselves, 6 syllables apart, 7 Latin, 8 in the source
    QTest::newRow("two initials") << u"ㅅㄹ"_qs << QList<qint64>{1, 2, 3, 4, 5};
    QTest::newRow("in the source") << u"ㅅㅍ"_qs << QList<qint64>{8};
    QTest::newRow("syllable then initial") << u"사ㄹ"_qs << QList<qint64>{1, 3};
    QTest::newRow("initial then syllable") << u"ㅅ랑"_qs << QList<qint64>{1};
    // Only card 4 has a syllable that begins with ㅇ. The same sign ends 랑 in card 1, but there it
    // is a final, and finals do not count.
    QTest::newRow("one initial") << u"ㅇ"_qs << QList<qint64>{4};
    QTest::newRow("three initials") << u"ㅅㄹ ㅇ"_qs << QList<qint64>{4};
    QTest::newRow("initials and latin") << u"ㄴA"_qs << QList<qint64>{7};
    // Card 7 is "Bb 나a". A space stands between the b and the syllable, so the pattern does not
    // fit, while ㄴA in the row before fits 나a regardless of case.
    QTest::newRow("latin case and initial") << u"bㄴ"_qs << QList<qint64>{};
    QTest::newRow("not across a space") << u"ㄱㄴ"_qs << QList<qint64>{};
    // ㄳ never begins a syllable, so it can only match itself, as in card 5.
    QTest::newRow("a final-only cluster stands for itself") << u"ㄹ ㄳ"_qs << QList<qint64>{5};
}

void TestSearchIndex::initialsFindTheSyllablesTheyBegin() {
    QFETCH(QString, text);
    QFETCH(QList<qint64>, expected);
    Fixture f({{u"사랑"_qs, u"A"_qs},
               {u"서로"_qs, u"B"_qs},
               {u"사람"_qs, u"C"_qs},
               {u"소리 없는"_qs, u"D"_qs},
               {u"ㅅㄹ ㄳ"_qs, u"E"_qs},
               {u"가 나"_qs, u"F"_qs},
               {u"Bb 나a"_qs, u"G"_qs},
               {u"-"_qs, u"슬픔"_qs}});
    f.build();
    const QString pattern = u'%' + text + u'%';
    QVERIFY(IsInitialsPattern(pattern));
    const Keys want(expected.begin(), expected.end());
    // The scan is checked against keys written by hand first. Only then is it a fit measure for
    // the random test, which has no such list.
    QCOMPARE(f.scanInitials(pattern), want);
    const std::optional<Keys> found = f.index->find(pattern);
    QVERIFY(found);
    QCOMPARE(*found, want);
    // Whatever LIKE finds is found too.
    for (qint64 idx : f.scan(pattern))
        QVERIFY(std::find(found->begin(), found->end(), idx) != found->end());
}

void TestSearchIndex::randomInitialsGiveTheScansRows() {
    QRandomGenerator random(17);
    const QString syllables = u"사랑서로소리가나다라마바아자차"_qs;
    const QString initials = u"ㅅㄹㄱㄴㄷㅁㅂㅇㅈㅊ"_qs;
    const auto pick = [&](const QString& from) { return from[random.bounded(int(from.size()))]; };
    Cards cards;
    for (int i = 0; i < 300; ++i) {
        QString text;
        const int length = random.bounded(0, 20);
        for (int j = 0; j < length; ++j) {
            const int kind = random.bounded(10);
            // About seven in ten characters are syllables, one is a lone initial and two are
            // spaces, so jamo that stand for themselves occur beside syllables that begin with
            // them.
            text += kind < 7 ? pick(syllables) : kind < 8 ? pick(initials) : QChar(u' ');
        }
        cards.append({text, random.bounded(4) ? QString() : QString(pick(initials))});
    }
    Fixture f(cards);
    f.build();
    for (int i = 0; i < 120; ++i) {
        QString text;
        const int length = random.bounded(1, 4);
        for (int j = 0; j < length; ++j)
            text += random.bounded(3) ? pick(initials) : pick(syllables);
        const QString pattern = u'%' + text + u'%';
        // A pattern drawn from syllables alone is an ordinary text search and has its own tests.
        if (!IsInitialsPattern(pattern))
            continue;
        const std::optional<Keys> found = f.index->find(pattern);
        QVERIFY(found);
        const Keys expected = f.scanInitials(pattern);
        QVERIFY2(*found == expected,
                 qPrintable(text + u": index "_qs + keysText(*found) + u", scan "_qs + keysText(expected)));
    }
}

void TestSearchIndex::longTextsGiveTheScansRows() {
    // Cards of a few common words in many orders: every run of four of a long text is in many cards,
    // and many cards hold all of them without the text.
    QRandomGenerator random(36);
    const QStringList words{u"시간이"_qs,  u"오래"_qs,   u"자랑하지"_qs, u"남는다"_qs,
                            u"Moment."_qs, u"사랑은"_qs, u"ΛΌΓΟΣ"_qs,    u"ſtraße"_qs};
    Cards cards;
    for (int i = 0; i < 400; ++i) {
        QStringList picked;
        // Gives four to eleven words out of eight, so words repeat within a card and the same runs
        // come back in many cards.
        for (int j = random.bounded(4, 12); j > 0; --j)
            picked << words[random.bounded(int(words.size()))];
        cards.append({picked.join(u' '), random.bounded(3) ? u"출처"_qs : picked.mid(0, 3).join(u' ')});
    }
    Fixture f(cards);
    f.build();
    for (int i = 0; i < 120; ++i) {
        const auto& card = cards[random.bounded(int(cards.size()))];
        const QString& text = random.bounded(4) ? card.first : card.second;
        // Shorter texts are passed over because the length is drawn from 11 up to the whole text.
        // For a text of exactly 11 units, the length is 11 and the start 0.
        if (text.size() < 11)
            continue;
        const int length = random.bounded(11, int(text.size()) + 1);
        QString pattern = text.mid(random.bounded(int(text.size()) - length + 1), length);
        if (i % 3 == 0)
            pattern = pattern.toUpper();
        // Words swapped: the same runs, most of them, in another order.
        if (i % 4 == 1) {
            // Reversed words keep the runs inside each word but change those across the spaces. An
            // index that only counted shared runs would report cards that lack the text.
            QStringList parts = pattern.split(u' ');
            std::reverse(parts.begin(), parts.end());
            pattern = parts.join(u' ');
        }
        compareWithScan(f, pattern);
        if (QTest::currentTestFailed())
            return;
    }
    // Asks for the same runs over and over, so repeated ones must not confuse the lookup. The next
    // pattern begins with common words and ends in one that no card has.
    compareWithScan(f, u"남는다 남는다 남는다 남는다 남는다"_qs);
    compareWithScan(f, u"시간이 오래 zebra"_qs);
}

void TestSearchIndex::aLongTextOfVeryManyCardsGivesTheScansRows() {
    Cards cards;
    for (int i = 0; i < 20500; ++i)
        cards.append({i % 41 ? u"사랑은 오래 참고 사랑은 온유하며"_qs : u"사랑은 오래 참지 않고"_qs,
                      u"고린도전서"_qs});
    Fixture f(cards);
    SearchIndex::Progress progress;
    // The step is larger than the file, as small steps would take long here. The loop also ends on
    // a failure, which the check after it reports.
    do
        progress = f.index->advance(50000);
    while (progress.ok && !progress.complete);
    QVERIFY(progress.ok);
    compareWithScan(f, u"사랑은 오래 참고 사랑은"_qs);
    compareWithScan(f, u"사랑은 오래 참지 않고"_qs);
}

void TestSearchIndex::aBuildInterruptedHalfwayLeavesAnIndexThatAnswersRight() {
    Cards cards;
    for (int i = 1; i <= 60; ++i)
        cards.append({u"카드 "_qs + QString::number(i), u"출처"_qs});
    Fixture f(cards);
    QVERIFY(f.index->advance(20).ok);
    {
        // A worker's transaction that never commits: its connection closes in the middle of it.
        SqliteConnection worker;
        QVERIFY(worker.open(f.file));
        QVERIFY(worker.execute("BEGIN IMMEDIATE"));
        // A second index object works on the same file. `advanceWithin` runs inside the
        // transaction opened above and does not commit it, so closing the connection undoes its
        // thirty cards.
        SearchIndex builder(worker);
        QVERIFY(builder.advanceWithin(30).ok);
    }
    // Sixty cards less the twenty of the committed step. Had the worker's part been counted as
    // done, those cards would never be indexed.
    QCOMPARE(f.index->waiting(100), 40);
    // Card 3 was indexed for good, while card 33 was indexed only in the transaction that was
    // lost. Both must end up with just their new text.
    f.outside("UPDATE contents SET citation = '바뀐 카드' WHERE idx IN (3, 33)");
    f.build();
    for (const QString& text : {u"카드 3"_qs, u"바뀐 카드"_qs, u"카드"_qs, u"드 4"_qs})
        compareWithScan(f, text);
}

void TestSearchIndex::aWideFileIsReadInTwoHalves() {
    // Keys from 1 to 200001: the halves meet at 100001.
    Fixture f({{u"사랑은 오래"_qs, u"첫"_qs}, {u"미움"_qs, u"둘"_qs}});
    // The keys 100000, 100001 and 100002 lie around the meeting point, (1 + 200001) / 2 = 100001.
    // A card there could be dropped or listed twice if the halves did not join exactly.
    f.outside("INSERT INTO contents (idx, citation, source) VALUES (100000, '사랑 노래', 'a'), "
              "(100001, '오래된 사랑', 'b'), (100002, '사랑은 오래 참고', 'c'), (150000, '미움', 'd'), "
              "(200001, 'love 사랑은 오래', 'e')");
    f.build();
    const QStringList texts{u"사랑"_qs, u"랑"_qs, u"사랑은 오래"_qs, u"미움"_qs, u"LOVE"_qs, u"없는 말"_qs};
    for (const QString& text : texts)
        compareWithScan(f, text);
    QCOMPARE(*f.index->find(u"%사랑%"_qs), (Keys{1, 100000, 100001, 100002, 200001}));
    // Inside a transaction of the caller's, which has written a card and indexed it, one connection
    // reads it all, the writes not yet committed included.
    QVERIFY(f.db.execute("BEGIN IMMEDIATE"));
    QVERIFY(f.db.execute("INSERT INTO contents (idx, citation, source) VALUES (199999, '사랑', 'f')"));
    // Indexes the new card within the open transaction. A second connection could see neither the
    // card nor its entries before a commit.
    QVERIFY(f.index->advanceWithin(10).ok);
    const std::optional<Keys> inTransaction = f.index->find(u"%사랑%"_qs);
    QVERIFY(inTransaction);
    QCOMPARE(*inTransaction, (Keys{1, 100000, 100001, 100002, 199999, 200001}));
    // Takes back the card and its index entries together, so the comparisons below expect the keys
    // from before.
    QVERIFY(f.db.execute("ROLLBACK"));
    // The file is no longer where it was opened: the second connection cannot open it, makes nothing
    // there, and the program's connection reads both halves.
    QVERIFY(QFile::rename(f.file, f.file + u".moved"_qs));
    for (const QString& text : texts)
        compareWithScan(f, text);
    // Opening a missing file can create an empty one. The searches must not have left such a file
    // under the old name.
    QVERIFY(!QFile::exists(f.file));
}

void TestSearchIndex::keysAreCollectedOnlyIntoTheListBoundForThem() {
    Fixture f({{u"가"_qs, u"나"_qs}, {u"다"_qs, u"라"_qs}, {u"마"_qs, u"바"_qs}});
    // The list starts with a key of its own to show that collecting appends and does not clear it
    // first.
    Keys keys{7};
    SqliteStatement collect(f.db, "SELECT collect_int64s(?2, idx) FROM contents WHERE idx >= ?1");
    // The statement has two parameters: ?1 is the lowest key, here 2, and ?2 stands for the list,
    // which `collectInt64s` binds for that one run.
    collect.bindInt64(1, 2);
    QVERIFY(collect.collectInt64s(2, keys));
    QCOMPARE(keys, (Keys{7, 2, 3}));
    // Run again on its own, the statement no longer holds the list: it fails instead of answering
    // nothing, and the list it filled before is left as it was.
    collect.bindInt64(1, 2);
    QCOMPARE(collect.step(), SqliteStatement::Step::Error);
    QVERIFY(collect.errorText().contains(u"no list bound"_qs));
    QCOMPARE(keys, (Keys{7, 2, 3}));
    // A view or trigger in the file cannot call it.
    QVERIFY(f.db.execute("CREATE VIEW collecting AS SELECT collect_int64s(NULL, idx) FROM contents"));
    SqliteStatement viaView(f.db, "SELECT * FROM collecting");
    // Making the view succeeds, but a statement that reads it cannot be prepared. The function is
    // open only to SQL that the program runs directly.
    QVERIFY(!viaView.isValid());
}

void TestSearchIndex::manyCardsOfOneSourceAreCheckedOrLeftToTheScan() {
    // A text of five characters or more is found in the sources by some of its runs of four, each
    // anywhere in the source; each card so found is then read. A quarter of the cards are read; three
    // quarters are left to the scan, which reads them faster.
    Cards cards;
    for (int i = 0; i < 3000; ++i)
        cards.append({i % 100 ? u"사랑은 오래 참고"_qs : u"고린도전서 13장"_qs,
                      i % 4 ? u"로마서 12장 로마서"_qs : u"고린도전서 13장"_qs});
    Fixture f(cards);
    f.build();
    // Finds the 750 cards with this source. The thirty cards with it as their citation have
    // numbers divisible by 100, hence by 4 as well, so they are among the 750 and must not be
    // counted twice.
    compareWithScan(f, u"고린도전서"_qs);
    compareWithScan(f, u"서 13장"_qs);
    QCOMPARE(f.index->find(u"%고린도전서%"_qs)->size(), size_t(750));
    // 2250 of the 3000 sources hold this text. That is the share the index leaves to the scan, and
    // it does so without an error.
    QVERIFY(!f.index->find(u"%로마서 12%"_qs));
    QVERIFY(f.index->errorText().isEmpty());
}

void TestSearchIndex::anIndexOfTheEarlierLayoutIsMadeAgain() {
    Fixture f({{u"사랑은 오래"_qs, u"고린도전서"_qs}, {u"love"_qs, u"미상"_qs}});
    f.build();
    // Earlier versions kept both columns' trigrams in a table of their own, and no runs of four.
    f.outside("DROP TABLE search_quads");
    f.outside("CREATE VIRTUAL TABLE search_text USING fts5(citation, source, content='', columnsize=0, "
              "tokenize='trigram case_sensitive 1')");
    f.outside("INSERT INTO search_text (rowid, citation, source) VALUES (1, '사랑은 오래', '고린도전서'), "
              "(2, 'love', '미상')");
    // A change the earlier index had noted and not yet followed: what the pairs' table holds for the
    // card's old texts must go as well.
    f.outside("UPDATE contents SET citation = '미움' WHERE idx = 2");
    // An index of another layout does not count as installed, although most of its tables and its
    // triggers are in place. That is what makes the first search below build it anew.
    QVERIFY(!f.index->isInstalled());
    // The patterns have one, two, three, four and more characters, as these are not all looked up
    // in the same way. "lo" and "LOVE" must no longer find card 2, whose text has changed.
    for (const QString& text : {u"사랑은 오래"_qs, u"LOVE"_qs, u"lo"_qs, u"미움"_qs, u"린도전"_qs, u"랑"_qs})
        compareWithScan(f, text);
    QVERIFY(f.index->isInstalled());
    SqliteStatement left(f.db, "SELECT count(*) FROM sqlite_master WHERE name LIKE 'search_text%'");
    QCOMPARE(left.step(), SqliteStatement::Step::Row);
    // The pattern also covers the helper tables that FTS5 keeps under the table's name, so none of
    // them may be left behind.
    QCOMPARE(left.columnInt64(0), 0);
}

QTEST_GUILESS_MAIN(TestSearchIndex)
#include "test_searchindex.moc"
