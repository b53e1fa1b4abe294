/*
 * Checks the card search in two layers, from the typed text down to the LIKE operator. The upper
 * tests put text into a fake screen, run SearchCommands on a store and compare the listed keys,
 * the log and the active flag; a refused search must leave the list and the flag as they were, so
 * some tests record them beforehand. The lower tests register the search functions on a bare
 * in-memory connection and evaluate LIKE directly, malformed UTF-8 included. Tests that change
 * cards refresh the list or search again before they look at it.
 */
#include "commands/SearchCommands.h"
#include "store/CardStore.h"
#include "store/SearchFunctions.h"
#include "store/SqliteDb.h"
#include "support/FakeScreen.h"
#include "support/StoreFixture.h"
#include "support/TestDatabase.h"

#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <memory>

using namespace quotarium;

namespace {
using Cards = QList<std::pair<QString, QString>>;
using Keys = QList<qint64>;

// idx 1..9, in this order.
const Cards SampleCards{
    {u"사랑은 오래 참고"_qs, u"고린도전서"_qs},
    {u"믿음"_qs, u"사랑의 편지"_qs},
    {u"Love is patient"_qs, u"Bible"_qs},
    {u"ÉLAN VITAL"_qs, u"Bergson"_qs},
    {u"ΣΟΦΙΑ καὶ λόγος"_qs, u"Greek"_qs},
    {u"Война и мир"_qs, u"Толстой"_qs},
    {u"it's a test"_qs, u"O'Brien"_qs},
    {u"100% sure"_qs, u"percent"_qs},
    {u"a_b"_qs, u"underscore"_qs},
};

// The keys in row order, so comparing them checks the order of the list as well as its content.
Keys displayed(CardStore& store) {
    Keys out;
    TableView& view = store.displaySet().contents();
    for (int i = 0; i < view.rowCount(); ++i)
        out << view.idxAt(i);
    return out;
}

Keys allKeys(int n) {
    Keys out;
    for (int i = 1; i <= n; ++i)
        out << i;
    return out;
}

// A store over a fresh database, opened and reset as at start-up.
struct Fixture : StoreFixture {
    FakeScreen screen;
    std::unique_ptr<SearchCommands> commands;

    // The commands are made only if the store opened. Each test checks ok() before it goes on,
    // since the store and the commands may not be used otherwise.
    explicit Fixture(const Cards& cards = SampleCards, const QStringList& sources = {}) {
        if (open(cards, sources))
            commands = std::make_unique<SearchCommands>(*store, screen);
    }
    bool ok() const { return commands != nullptr; }

    // Takes the way of a user: the text goes into the box, and the command reads it from there.
    void search(const QString& text) {
        screen.search = text;
        commands->search();
    }
};

// Evaluates "text LIKE pattern [ESCAPE escape]" on a connection with the search functions; -1 for NULL.
int like(SqliteConnection& db, const QVariant& text, const QVariant& pattern,
         const QString& escape = QString()) {
    // The ESCAPE clause is left out when no escape is given, because LIKE with a NULL escape is
    // not the same expression as LIKE without one.
    const QByteArray sql = escape.isNull() ? "SELECT ?1 LIKE ?2" : "SELECT ?1 LIKE ?2 ESCAPE ?3";
    SqliteStatement stmt(db, sql.constData());
    // A parameter that is never bound is NULL in SQLite, which is how a null QVariant reaches
    // LIKE.
    if (!text.isNull())
        stmt.bindText(1, text.toString());
    if (!pattern.isNull())
        stmt.bindText(2, pattern.toString());
    if (!escape.isNull())
        stmt.bindText(3, escape);
    // No row means the evaluation failed, as with a bad ESCAPE. The -2 keeps that apart from NULL
    // and from the results 0 and 1.
    if (stmt.step() != SqliteStatement::Step::Row)
        return -2;
    return stmt.columnIsNull(0) ? -1 : int(stmt.columnInt64(0));
}
} // namespace

class TestSearch : public QObject {
    Q_OBJECT
private slots:
    void searchFindsQuotationOrSource_data();
    void searchFindsQuotationOrSource();
    void blankTextIsRefused_data();
    void blankTextIsRefused();
    void newCardThatDoesNotMatchIsSavedButNotListed();
    void countsShowTotalsDuringSearch();
    void clearingAndGoingToTheBoxKeepTheFilter();
    void showAllCardsEndsTheSearch();
    void selectedSourceListsEveryCardContainingIt();
    void emptySelectedSourceIsRefused();
    void noSelectedSourceDoesNothing();
    void refusedSearchLeavesTheListAsItWas_data();
    void refusedSearchLeavesTheListAsItWas();
    void refusedSourceSearchSaysNothingOfResults();
    void likeIgnoresCaseInEveryScript_data();
    void likeIgnoresCaseInEveryScript();
    void likeNullAndEscape();
    void likeFollowsRebindingOfThePattern();
    void likeMatchesMalformedBytesByThemselves_data();
    void likeMatchesMalformedBytesByThemselves();
    void initialsFindTheSyllablesTheyBegin_data();
    void initialsFindTheSyllablesTheyBegin();
    void anotherProgramsWritesAreFoundByTheNextSearch();
    void emptiedCardsAreSearchedAfresh();
    void undoneEmptyingAndDeleteAreFoundAgain();
};

void TestSearch::searchFindsQuotationOrSource_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<Keys>("expected");
    // Card 1 has the word in its quotation, card 2 in its source; either one is enough.
    QTest::newRow("Hangul in quotation or source") << u"사랑"_qs << Keys{1, 2};
    QTest::newRow("trimmed text") << u" \t사랑\n"_qs << Keys{1, 2};
    QTest::newRow("Latin upper") << u"LOVE"_qs << Keys{3};
    QTest::newRow("Latin mixed") << u"lOvE iS"_qs << Keys{3};
    QTest::newRow("Latin in source") << u"bible"_qs << Keys{3};
    QTest::newRow("accented lower finds upper") << u"élan"_qs << Keys{4};
    QTest::newRow("accented mixed") << u"Élan vital"_qs << Keys{4};
    QTest::newRow("Greek lower finds upper") << u"σοφια"_qs << Keys{5};
    // Small sigma has two forms, σ inside a word and ς at its end. The capital Σ has to match
    // both, or λόγος would not be found.
    QTest::newRow("Greek final sigma") << u"ΛΌΓΟΣ"_qs << Keys{5};
    QTest::newRow("Cyrillic upper finds lower") << u"ВОЙНА"_qs << Keys{6};
    QTest::newRow("Cyrillic in source") << u"толстой"_qs << Keys{6};
    QTest::newRow("apostrophe in quotation") << u"it's"_qs << Keys{7};
    QTest::newRow("apostrophe in source") << u"o'brien"_qs << Keys{7};
    QTest::newRow("apostrophe alone") << u"'"_qs << Keys{7};
    // The text is looked for as it stands and no card contains it. Were it pasted into the
    // statement, the quote would end the literal and OR 1=1 would list all nine cards.
    QTest::newRow("quote that would end a literal") << u"' OR 1=1 --"_qs << Keys{};
    // The typed percent sign keeps its meaning as a wildcard, so this is a search in force that
    // happens to pass all cards, not an end of the search.
    QTest::newRow("percent alone passes every card") << u"%"_qs << allKeys(9);
    QTest::newRow("percent inside is a wildcard") << u"Lov%patient"_qs << Keys{3};
    // Here too the sign is a wildcard: 100 followed by anything. Card 8 is the one with 100 in it.
    QTest::newRow("percent typed after digits") << u"100%"_qs << Keys{8};
    QTest::newRow("underscore is one Latin letter") << u"L_ve"_qs << Keys{3};
    QTest::newRow("underscore is one Hangul syllable") << u"사_은"_qs << Keys{1};
    // Card 1 has two characters between the words, a syllable and a space. One underscore stands
    // for exactly one character, so this fails and the next row, with two, succeeds.
    QTest::newRow("underscore is not two syllables") << u"사랑_오래"_qs << Keys{};
    QTest::newRow("two underscores") << u"사랑__오래"_qs << Keys{1};
    QTest::newRow("underscore matches itself too") << u"a_b"_qs << Keys{9};
    QTest::newRow("no match") << u"없는 말"_qs << Keys{};
}

void TestSearch::searchFindsQuotationOrSource() {
    QFETCH(QString, text);
    QFETCH(Keys, expected);
    Fixture f;
    QVERIFY(f.ok());
    f.search(text);
    QCOMPARE(displayed(*f.store), expected);
    QVERIFY(f.screen.searchIsActive);
    // The whole log is compared, so a search reports once and shows no message, even when it finds
    // nothing.
    QCOMPARE(f.screen.log, QStringList{u"status:검색 결과입니다. (%1장)"_qs.arg(expected.size())});
    // The store and the other views are untouched.
    QCOMPARE(f.store->workingSet().contents().count(), 9);
    // The search filters the display set alone; the working set still counts all nine cards.
    QVERIFY(!f.store->workingSet().contents().isFiltered());
}

void TestSearch::blankTextIsRefused_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("searchedBefore");
    QTest::newRow("empty, all cards shown") << QString() << false;
    QTest::newRow("blank, all cards shown") << u"  \t \r\n"_qs << false;
    QTest::newRow("empty during a search") << QString() << true;
    // U+0001 is not white space to Qt, so trimming alone would leave it in place. Text made of
    // control characters and spaces still has to count as blank.
    QTest::newRow("blank during a search") << u"\u0001 "_qs << true;
}

void TestSearch::blankTextIsRefused() {
    QFETCH(QString, text);
    QFETCH(bool, searchedBefore);
    Fixture f;
    QVERIFY(f.ok());
    if (searchedBefore)
        f.search(u"사랑"_qs);
    // Taken after the optional first search, so the same checks cover a full list and a filtered
    // one.
    const Keys before = displayed(*f.store);
    const QStringList logBefore = f.screen.log;
    f.search(text);
    QCOMPARE(f.screen.log, logBefore + QStringList{u"message:검색할 출처나 인용구를 입력하세요!"_qs});
    QCOMPARE(displayed(*f.store), before);
    // A blank text does not end a search that is in force; showAllCards() does that.
    QCOMPARE(f.screen.searchIsActive, searchedBefore);
}

void TestSearch::newCardThatDoesNotMatchIsSavedButNotListed() {
    Fixture f;
    QVERIFY(f.ok());
    f.search(u"사랑"_qs);
    QVERIFY(f.store->InsertCard({.citation = u"아무 상관 없는 인용구"_qs, .source = u"다른 책"_qs}));
    f.store->RefreshLists();
    f.store->ShowLastCard();
    // The new card is stored with key 10 although the filter keeps it off the list.
    QCOMPARE(f.store->workingSet().contents().count(), 10);
    QCOMPARE(displayed(*f.store), (Keys{1, 2}));
    // The last card means the last one listed, so key 2 is selected and not the hidden 10.
    QCOMPARE(f.store->SelectedCardIdx(), u"2"_qs);

    // A card that matches shows at once and is the last one.
    QVERIFY(f.store->InsertCard({.citation = u"새 인용구"_qs, .source = u"사랑 이야기"_qs}));
    f.store->RefreshLists();
    f.store->ShowLastCard();
    QCOMPARE(displayed(*f.store), (Keys{1, 2, 11}));
    QCOMPARE(f.store->SelectedCardIdx(), u"11"_qs);
}

void TestSearch::countsShowTotalsDuringSearch() {
    Fixture f(SampleCards, {u"고린도전서"_qs, u"Bible"_qs});
    QVERIFY(f.ok());
    // Watches from before the search, so the single signal expected below covers the search and
    // the refresh together.
    QSignalSpy counts(f.store.get(), &CardStore::countsChanged);
    f.search(u"Love"_qs);
    QCOMPARE(displayed(*f.store), Keys{3});
    f.store->RefreshLists();
    QCOMPARE(counts.size(), 1);
    // The arguments are the number of sources, 2, and of cards, 9. The one card the search found
    // must not appear as the total.
    QCOMPARE(counts.last().at(0).toLongLong(), 2);
    QCOMPARE(counts.last().at(1).toLongLong(), 9);
    // The filter survives the refresh.
    QCOMPARE(displayed(*f.store), Keys{3});
}

void TestSearch::clearingAndGoingToTheBoxKeepTheFilter() {
    Fixture f;
    QVERIFY(f.ok());
    f.search(u"사랑"_qs);
    // Drops the status line of the search, so that the empty log at the end speaks for the two box
    // commands alone.
    f.screen.log.clear();

    f.commands->clearSearchBox();
    QCOMPARE(f.screen.search, QString());
    QVERIFY(f.screen.searchBoxFocused);
    // Clearing the box moves the focus but does not switch the page; going to the box, further
    // down, does both.
    QVERIFY(!f.screen.cardPageSelected);
    QCOMPARE(displayed(*f.store), (Keys{1, 2}));
    QVERIFY(f.screen.searchIsActive);

    f.screen.search = u"남은 글"_qs;
    // Reset by hand, or the check below would pass on the focus left by clearSearchBox().
    f.screen.searchBoxFocused = false;
    f.commands->goToSearchBox();
    QCOMPARE(f.screen.search, QString());
    QVERIFY(f.screen.searchBoxFocused);
    QVERIFY(f.screen.cardPageSelected);
    // The filter does not depend on what the box holds: a refresh with an empty box still lists
    // the two cards found earlier.
    f.store->RefreshLists();
    QCOMPARE(displayed(*f.store), (Keys{1, 2}));
    QVERIFY(f.screen.searchIsActive);
    QCOMPARE(f.screen.log, QStringList());
}

void TestSearch::showAllCardsEndsTheSearch() {
    Fixture f;
    QVERIFY(f.ok());
    f.search(u"사랑"_qs);
    f.screen.search = u"사랑"_qs;
    f.commands->showAllCards();
    QCOMPARE(displayed(*f.store), allKeys(9));
    QVERIFY(!f.screen.searchIsActive);
    QCOMPARE(f.screen.search, QString());
    QCOMPARE(f.screen.entries(u"status:"_qs),
             (QStringList{u"검색 결과입니다. (2장)"_qs, u"인용구 전체 목록입니다."_qs}));
    // It stays off through later refreshes.
    f.store->RefreshLists();
    // A filter that was merely hidden would come back with the refresh.
    QCOMPARE(displayed(*f.store), allKeys(9));
}

void TestSearch::selectedSourceListsEveryCardContainingIt() {
    // The source "사랑" is also inside the quotation of card 1 and the source of card 2.
    Fixture f(SampleCards, {u"Bible"_qs, u"사랑"_qs});
    QVERIFY(f.ok());
    f.store->displaySet().sources().setCurrentRow(1);
    f.commands->showSelectedSourceCards();
    QCOMPARE(displayed(*f.store), (Keys{1, 2}));
    // The command writes the source into the box and searches for that text, which is why card 1
    // is listed although its own source is another one.
    QCOMPARE(f.screen.search, u"사랑"_qs);
    QVERIFY(f.screen.searchIsActive);
    // Two lines in this order: the ordinary search reports first, then the command puts its own
    // wording, with the same count, in its place.
    QCOMPARE(f.screen.log, (QStringList{u"status:검색 결과입니다. (2장)"_qs,
                                        u"status:<사랑>의 인용구 모음입니다. (2장)"_qs}));

    f.store->displaySet().sources().setCurrentRow(0);
    f.commands->showSelectedSourceCards();
    QCOMPARE(displayed(*f.store), Keys{3});
    QCOMPARE(f.screen.entries(u"status:"_qs).last(), u"<Bible>의 인용구 모음입니다. (1장)"_qs);
}

void TestSearch::emptySelectedSourceIsRefused() {
    Fixture f(SampleCards, {u""_qs, u"Bible"_qs});
    QVERIFY(f.ok());
    f.search(u"Love"_qs);
    f.screen.log.clear();
    f.store->displaySet().sources().setCurrentRow(0);
    f.commands->showSelectedSourceCards();
    // The search refuses the empty text, and the line about the source still follows, this time
    // without a count. The earlier search for Love stays in force.
    QCOMPARE(f.screen.log, (QStringList{u"message:검색할 출처나 인용구를 입력하세요!"_qs,
                                        u"status:<>의 인용구 모음입니다."_qs}));
    QCOMPARE(displayed(*f.store), Keys{3});
    QVERIFY(f.screen.searchIsActive);
}

void TestSearch::noSelectedSourceDoesNothing() {
    // With no sources given the list has no row to select. The command must then return before it
    // touches the box.
    Fixture f;
    QVERIFY(f.ok());
    f.screen.search = u"그대로"_qs;
    f.commands->showSelectedSourceCards();
    QCOMPARE(f.screen.log, QStringList());
    QCOMPARE(f.screen.search, u"그대로"_qs);
    QCOMPARE(displayed(*f.store), allKeys(9));
    QVERIFY(!f.screen.searchIsActive);
}

namespace {
// Past the engine's limit of 50,000 bytes for a LIKE pattern.
const QString TooLongForTheEngine = QString(16700, u'가');
// SQLite's own wording for a pattern over its limit; the search shows it unchanged.
const QString PatternRefused = u"error:LIKE or GLOB pattern too complex"_qs;
} // namespace

void TestSearch::refusedSearchLeavesTheListAsItWas_data() {
    QTest::addColumn<QString>("searchBefore");
    QTest::newRow("all cards shown") << QString();
    QTest::newRow("during a search") << u"사랑"_qs;
}

void TestSearch::refusedSearchLeavesTheListAsItWas() {
    QFETCH(QString, searchBefore);
    Fixture f;
    QVERIFY(f.ok());
    if (!searchBefore.isEmpty())
        f.search(searchBefore);
    // The second row exists in both cases, with nine cards or with two. Choosing it makes a
    // selection that jumps back to the first row visible.
    f.store->displaySet().contents().setCurrentRow(1);
    const Keys keys = displayed(*f.store);
    const QString selected = f.store->SelectedCardIdx();
    const bool active = f.screen.searchIsActive;
    f.screen.log.clear();
    // Set up after the first search and the selection, so it counts just what the refused search
    // and the later refreshes report.
    QSignalSpy failed(f.store.get(), &CardStore::viewFailed);

    // A Hangul syllable takes three bytes in UTF-8, so 16,700 of them make 50,100 bytes, just over
    // the limit.
    f.search(TooLongForTheEngine);
    QCOMPARE(f.screen.log, QStringList{PatternRefused});
    QCOMPARE(displayed(*f.store), keys);
    QCOMPARE(f.store->SelectedCardIdx(), selected);
    QCOMPARE(f.screen.searchIsActive, active);
    // The search in force stays; later refreshes show the same list and no further failure.
    QCOMPARE(f.store->displaySet().contents().isFiltered(), !searchBefore.isEmpty());
    QVERIFY(f.store->InsertCard({.citation = u"사랑 새 카드"_qs, .source = u"출처"_qs}));
    f.store->RefreshLists();
    // Despite its name this leaves the search standing: after a search for 사랑 the list is 1, 2 and
    // 10, not all ten cards.
    f.store->ClearFilters();
    QCOMPARE(displayed(*f.store), keys + Keys{10});
    // The failure reaches the screen through the search itself and not through viewFailed. A
    // refused pattern kept by the view would fail again at each refresh and be counted here.
    QCOMPARE(failed.size(), 0);
    QCOMPARE(f.screen.log, QStringList{PatternRefused});
}

void TestSearch::refusedSourceSearchSaysNothingOfResults() {
    // A source that long can only come from another program.
    Fixture f(SampleCards, {TooLongForTheEngine});
    QVERIFY(f.ok());
    f.store->displaySet().sources().setCurrentRow(0);
    f.commands->showSelectedSourceCards();
    // Unlike the empty source, a pattern the engine refuses leaves no second line, since there is
    // no result to name.
    QCOMPARE(f.screen.log, QStringList{PatternRefused});
    QCOMPARE(displayed(*f.store), allKeys(9));
    QVERIFY(!f.screen.searchIsActive);
}

void TestSearch::likeIgnoresCaseInEveryScript_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("expected");
    QTest::newRow("ASCII") << u"abc"_qs << u"ABC"_qs << 1;
    // LIKE compares the whole text, so a part of it is found only with percent signs around the
    // pattern.
    QTest::newRow("whole text only") << u"abc"_qs << u"ab"_qs << 0;
    QTest::newRow("empty matches empty") << u""_qs << u""_qs << 1;
    QTest::newRow("empty pattern, text") << u"a"_qs << u""_qs << 0;
    QTest::newRow("percent matches empty") << u""_qs << u"%"_qs << 1;
    QTest::newRow("underscore needs a character") << u""_qs << u"_"_qs << 0;
    QTest::newRow("underscore is one syllable") << u"가"_qs << u"_"_qs << 1;
    QTest::newRow("two underscores, one syllable") << u"가"_qs << u"__"_qs << 0;
    // U+1F600 takes two UTF-16 units and four UTF-8 bytes, but the underscore has to count it as
    // one character.
    QTest::newRow("underscore is one astral character") << u"a\U0001F600b"_qs << u"a_b"_qs << 1;
    QTest::newRow("prefix") << u"Élan vital"_qs << u"éL%"_qs << 1;
    QTest::newRow("suffix") << u"Élan vital"_qs << u"%VITAL"_qs << 1;
    QTest::newRow("suffix not at end") << u"Élan vitale"_qs << u"%VITAL"_qs << 0;
    QTest::newRow("both ends") << u"Élan vital"_qs << u"élan%tal"_qs << 1;
    // The part before the percent sign uses up both letters, and the b after it may not be taken a
    // second time: the pattern needs at least three characters.
    QTest::newRow("ends overlap") << u"ab"_qs << u"ab%b"_qs << 0;
    // The first ab is at offset 1. The abc must be looked for behind it and is found at offset 4.
    QTest::newRow("later occurrence") << u"xabyabc"_qs << u"%ab%abc%"_qs << 1;
    QTest::newRow("overlapping start") << u"ababa"_qs << u"%aba%"_qs << 1;
    // The try at the first a fails, since abb does not end in c. The search has to go on to the a
    // at offset 3, where abc fits.
    QTest::newRow("underscore inside") << u"abbabc"_qs << u"%a_c"_qs << 1;
    QTest::newRow("underscore first") << u"사랑"_qs << u"%_랑%"_qs << 1;
    QTest::newRow("Latin-1") << u"ÀÉÎÕÜ"_qs << u"àéîõü"_qs << 1;
    QTest::newRow("Latin Extended") << u"ŁÓDŹ"_qs << u"łódź"_qs << 1;
    QTest::newRow("Greek") << u"ΑΒΓΔ"_qs << u"%βγ%"_qs << 1;
    // The text ends in ς and the pattern in Σ, so both have to be brought to the same letter
    // before they are compared.
    QTest::newRow("Greek sigmas") << u"λόγος"_qs << u"ΛΌΓΟΣ"_qs << 1;
    QTest::newRow("Cyrillic") << u"ПРИВЕТ мир"_qs << u"привет МИР"_qs << 1;
    QTest::newRow("Armenian") << u"ԱԲԳ"_qs << u"աբգ"_qs << 1;
    QTest::newRow("Deseret (astral)") << u"\U00010400"_qs << u"\U00010428"_qs << 1;
    QTest::newRow("fullwidth Latin") << u"ＡＢＣ"_qs << u"%ｂ%"_qs << 1;
    // U+212A looks like a K but has a code of its own; case folding turns it into k. The long s in
    // the next row becomes s in the same way.
    QTest::newRow("Kelvin sign is k") << u"\u212Aelvin"_qs << u"%kel%"_qs << 1;
    QTest::newRow("long s is s") << u"\u017Fun"_qs << u"SUN"_qs << 1;
    // Folding removes case, not accents.
    QTest::newRow("different letters") << u"é"_qs << u"e"_qs << 0;
    QTest::newRow("Hangul has no case") << u"사랑"_qs << u"사람"_qs << 0;
    QTest::newRow("number as text") << u"12345"_qs << u"%234%"_qs << 1;
}

void TestSearch::likeIgnoresCaseInEveryScript() {
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(int, expected);
    SqliteConnection db;
    QVERIFY(db.open(u":memory:"_qs));
    // Replaces the engine's LIKE on this connection. The built-in one folds just the ASCII
    // letters, so the rows with Greek or Cyrillic would fail without this call.
    RegisterSearchFunctions(db);
    QCOMPARE(like(db, text, pattern), expected);
}

void TestSearch::likeNullAndEscape() {
    SqliteConnection db;
    QVERIFY(db.open(u":memory:"_qs));
    RegisterSearchFunctions(db);
    // NULL on either side gives NULL, as SQL asks, and not a mismatch.
    QCOMPARE(like(db, QVariant(), u"%"_qs), -1);
    QCOMPARE(like(db, u"a"_qs, QVariant()), -1);
    // With the C++ escapes resolved the pattern is A\%B: the percent sign stands for itself, while
    // the letters around it are still compared without case.
    QCOMPARE(like(db, u"a%b"_qs, u"A\\%B"_qs, u"\\"_qs), 1);
    QCOMPARE(like(db, u"axb"_qs, u"a\\%b"_qs, u"\\"_qs), 0);
    // The escaped underscore is literal and the percent sign behind it stays a wildcard, which
    // takes the ß.
    QCOMPARE(like(db, u"Ä_ß"_qs, u"ä\\_%"_qs, u"\\"_qs), 1);
    QCOMPARE(like(db, u"a\\b"_qs, u"a\\\\b"_qs, u"\\"_qs), 1);
    // An escape at the very end matches nothing.
    QCOMPARE(like(db, u"a"_qs, u"a\\"_qs, u"\\"_qs), 0);
    // The escape character is one character, as with the engine's own LIKE.
    QCOMPARE(like(db, u"a"_qs, u"a"_qs, u"ab"_qs), -2);
    // The failure above has to come from the escape and not from something else in the statement.
    QVERIFY(db.errorText().contains(u"ESCAPE"_qs));
}

void TestSearch::likeFollowsRebindingOfThePattern() {
    // The compiled pattern is kept for the rows of one run; a new pattern must not reuse it.
    SqliteConnection db;
    QVERIFY(db.open(u":memory:"_qs));
    RegisterSearchFunctions(db);
    QVERIFY(db.execute("CREATE TABLE t (x TEXT)"));
    QVERIFY(db.execute("INSERT INTO t VALUES ('Alpha'), ('ALPINE'), ('beta'), ('Βήτα'), ('βΉΤΑ'), (NULL)"));
    // Prepared once and run six times, so whatever is kept between the rows of one run could last
    // into the next.
    SqliteStatement count(db, "SELECT count(*) FROM t WHERE x LIKE ?1");
    // The Greek words end in letters that only look like ta, so %ta counts beta alone. The percent
    // sign counts five of the six rows because NULL never matches, and alp_ counts none since
    // Alpha has five letters.
    const QList<std::pair<QString, int>> runs{{u"al%"_qs, 2}, {u"%ta"_qs, 1},  {u"βήτα"_qs, 2},
                                              {u"%"_qs, 5},   {u"alp_"_qs, 0}, {u"alp__"_qs, 1}};
    for (const auto& [pattern, expected] : runs) {
        count.bindText(1, pattern);
        QCOMPARE(count.step(), SqliteStatement::Step::Row);
        QCOMPARE(count.columnInt64(0), expected);
        // SQLite does not accept a new binding on a statement that has been stepped until it is
        // reset.
        count.reset();
    }

    // A pattern taken from each row.
    QVERIFY(db.execute("CREATE TABLE p (x TEXT, pattern TEXT)"));
    QVERIFY(db.execute("INSERT INTO p VALUES ('ÉLAN', 'é%'), ('ÉLAN', '%n'), ('élan', 'x%'), ('Мир', 'мир'), "
                       "('Мир', 'м_'), ('abc', '%B%')"));
    // The pattern changes from row to row within a single run, so a compiled pattern must be
    // checked against the current one each time. Rows 3 and 5 fail: élan does not begin with x,
    // and Мир has three letters against the two of м_.
    SqliteStatement rows(db, "SELECT group_concat(rowid) FROM p WHERE x LIKE pattern");
    QCOMPARE(rows.step(), SqliteStatement::Step::Row);
    QCOMPARE(rows.columnText(0), u"1,2,4,6"_qs);
}

void TestSearch::likeMatchesMalformedBytesByThemselves_data() {
    // Texts and patterns as bytes, the way a file written by another program may hold them.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("pattern");
    QTest::addColumn<int>("expected");
    // The literal is split because a hex escape takes in all hex digits that follow: written in
    // one piece, \xFFb would be read as a single number.
    const QByteArray ff("a\xFF"
                        "b");
    QTest::newRow("whole text") << ff
                                << QByteArray("a\xFF"
                                              "b")
                                << 1;
    QTest::newRow("whole text, other case") << QByteArray("A\xFF"
                                                          "B")
                                            << QByteArray("a\xFF"
                                                          "b")
                                            << 1;
    QTest::newRow("inside") << ff << QByteArray("%\xFF%") << 1;
    QTest::newRow("inside, with a letter") << ff
                                           << QByteArray("%\xFF"
                                                         "B%")
                                           << 1;
    QTest::newRow("at the end") << ff
                                << QByteArray("%\xFF"
                                              "b")
                                << 1;
    // Malformed bytes equal only themselves. Replacing each with the same substitute would make FF
    // and FE match here.
    QTest::newRow("another malformed byte") << ff
                                            << QByteArray("a\xFE"
                                                          "b")
                                            << 0;
    QTest::newRow("another malformed byte inside") << ff << QByteArray("%\xFE%") << 0;
    // The bytes EF BF BD spell U+FFFD, the character decoders put in place of a malformed byte.
    // Text decoded that way would match here by mistake.
    QTest::newRow("not U+FFFD") << ff
                                << QByteArray("a\xEF\xBF\xBD"
                                              "b")
                                << 0;
    QTest::newRow("not U+FFFD inside") << ff << QByteArray("%\xEF\xBF\xBD%") << 0;
    QTest::newRow("U+FFFD is not a malformed byte") << QByteArray("a\xEF\xBF\xBD"
                                                                  "b")
                                                    << ff << 0;
    // A stray byte counts as one character, so a_b fits a, FF, b.
    QTest::newRow("underscore takes one byte") << ff << QByteArray("a_b") << 1;
    QTest::newRow("underscore inside") << ff << QByteArray("%a_b%") << 1;
    QTest::newRow("underscore before") << QByteArray("\x80x") << QByteArray("_x") << 1;
    QTest::newRow("underscore before, inside") << QByteArray("\x80x") << QByteArray("%_x%") << 1;
    QTest::newRow("underscore at the end") << QByteArray("x\x80") << QByteArray("%x_") << 1;
    // A byte inside a well-formed character is not a character of its own.
    QTest::newRow("continuation inside a character") << QByteArray("\xC3\xA9") << QByteArray("%\xA9%") << 0;
    // C3 A9 is é. Its first byte alone is no character of the text, so a pattern beginning with
    // that byte must not match half of it.
    QTest::newRow("lead inside a character") << QByteArray("\xC3\xA9") << QByteArray("\xC3%") << 0;
    // C3 89 is É, the capital of the é in the text: well-formed characters are still compared
    // without case.
    QTest::newRow("character is found") << QByteArray("x\xC3\xA9") << QByteArray("%\xC3\x89%") << 1;
    // A cut sequence is its bytes, and what follows it stays itself.
    const QByteArray cut("\xE4\xB8"
                         "a\xE4\xB8\xAD");
    QTest::newRow("cut sequence") << cut
                                  << QByteArray("\xE4\xB8"
                                                "a%")
                                  << 1;
    // The text starts with E4 B8, the first two bytes of a three-byte character, and then an a. As
    // the sequence is cut short, B8 is a character of its own and a match may start at it.
    QTest::newRow("cut sequence, continuation first") << cut
                                                      << QByteArray("%\xB8"
                                                                    "a%")
                                                      << 1;
    QTest::newRow("cut sequence, letter after") << cut << QByteArray("%A\xE4\xB8\xAD") << 1;
    // The full character E4 B8 AD does occur later in the text, but the pattern is tied to the
    // start, where just two of its bytes stand.
    QTest::newRow("whole character not in the cut") << cut << QByteArray("\xE4\xB8\xAD%") << 0;
    // Two stray bytes, the a and one whole character make four characters in six bytes.
    QTest::newRow("cut sequence is two characters") << cut << QByteArray("__a_") << 1;
    // C3 announces a second byte, but the parenthesis cannot be one. It must not be swallowed with
    // the lead byte, or it would not be found.
    QTest::newRow("lead before a letter") << QByteArray("\xC3(") << QByteArray("%(%") << 1;
    QTest::newRow("lead before a letter, whole") << QByteArray("\xC3(") << QByteArray("\xC3(") << 1;
    // Overlong forms and encoded surrogates are their bytes, not the character they spell.
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << QByteArray("/") << 0;
    QTest::newRow("overlong slash, itself") << QByteArray("\xC0\xAF") << QByteArray("%\xC0\xAF%") << 1;
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\xBD") << QByteArray("_") << 0;
    // UTF-8 does not allow surrogates, so ED A0 BD counts as three single bytes. That is why one
    // underscore fails in the row before and three match here.
    QTest::newRow("encoded surrogate, three bytes") << QByteArray("\xED\xA0\xBD") << QByteArray("___") << 1;
    QTest::newRow("encoded surrogate, itself")
        << QByteArray("x\xED\xA0\xBDy") << QByteArray("%\xED\xA0\xBD%") << 1;
    // Noncharacters are well-formed and match themselves.
    QTest::newRow("U+FFFE") << QByteArray("\xEF\xBF\xBEx") << QByteArray("%\xEF\xBF\xBE%") << 1;
    QTest::newRow("U+FFFE is not U+FFFD") << QByteArray("\xEF\xBF\xBEx") << QByteArray("%\xEF\xBF\xBD%") << 0;
}

void TestSearch::likeMatchesMalformedBytesByThemselves() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, pattern);
    QFETCH(int, expected);
    SqliteConnection db;
    QVERIFY(db.open(u":memory:"_qs));
    RegisterSearchFunctions(db);
    // The bytes reach the function unchanged as text; hex digits cannot change the statement.
    const QByteArray sql =
        "SELECT CAST(x'" + text.toHex() + "' AS TEXT) LIKE CAST(x'" + pattern.toHex() + "' AS TEXT)";
    // The bytes are written into the statement as hex because bindText() is given a QString, and
    // malformed UTF-8 does not pass through a QString unchanged.
    SqliteStatement stmt(db, sql.constData());
    QCOMPARE(stmt.step(), SqliteStatement::Step::Row);
    QCOMPARE(int(stmt.columnInt64(0)), expected);
}

// The class is declared in full above, so main and the moc output can stand here while some of the
// tests are defined further down.
QTEST_GUILESS_MAIN(TestSearch)
#include "test_search.moc"

void TestSearch::initialsFindTheSyllablesTheyBegin_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<Keys>("expected");
    // A lone consonant stands for any syllable that begins with it: ㅅㄹ finds 사랑 in cards 1 and 2
    // and 서로 in card 10.
    QTest::newRow("initials") << u"ㅅㄹ"_qs << Keys{1, 2, 10};
    // A full syllable still matches just itself, so 서로 in card 10 drops out.
    QTest::newRow("syllable and initial") << u"사ㄹ"_qs << Keys{1, 2};
    QTest::newRow("in the source") << u"ㅍㅈ"_qs << Keys{2};
    // Both rules work in one pattern: ㅅ finds 소, and the small a finds the capital A next to it.
    QTest::newRow("initials and Latin case") << u"ㅅa"_qs << Keys{11};
    QTest::newRow("no such syllables") << u"ㅋㅋ"_qs << Keys{};
}

void TestSearch::initialsFindTheSyllablesTheyBegin() {
    QFETCH(QString, text);
    QFETCH(Keys, expected);
    // The two added cards get the keys 10 and 11, after the nine samples.
    Fixture f(SampleCards + Cards{{u"서로"_qs, u"ㅅㄹ"_qs}, {u"소A"_qs, u"x"_qs}});
    QVERIFY(f.ok());
    f.search(text);
    QCOMPARE(displayed(*f.store), expected);
    QCOMPARE(f.screen.log, QStringList{u"status:검색 결과입니다. (%1장)"_qs.arg(expected.size())});
    // A card changed afterwards is judged by the same rule.
    QVERIFY(f.store->UpdateCard(u"4"_qs, {.citation = u"새 ㅅ랑 소리아"_qs, .source = u"x"_qs}));
    f.store->RefreshLists();
    Keys now = expected;
    // Card 4 now contains 소리, whose syllables begin with ㅅ and ㄹ. None of the other patterns fits
    // its new text: 사ㄹ, for one, needs the syllable 사 itself.
    if (text == u"ㅅㄹ"_qs) {
        now << 4;
        // The list is in key order, so the 4 appended behind 10 has to move to its place: 1, 2, 4,
        // 10.
        std::sort(now.begin(), now.end());
    }
    QCOMPARE(displayed(*f.store), now);
}

void TestSearch::anotherProgramsWritesAreFoundByTheNextSearch() {
    Fixture f;
    QVERIFY(f.ok());
    f.search(u"사랑"_qs);
    QCOMPARE(displayed(*f.store), (Keys{1, 2}));
    // Goes to the database file and past the store, so nothing tells the store that its cards have
    // changed.
    QVERIFY(ExecuteOn(f.file, "INSERT INTO contents (citation, source) VALUES ('새 사랑', 'x')"));
    QVERIFY(ExecuteOn(f.file, "UPDATE contents SET citation = '미움', source = 'y' WHERE idx = 2"));
    QVERIFY(ExecuteOn(f.file, "DELETE FROM contents WHERE idx = 1"));
    // No refresh comes first: the search itself has to notice all three writes. Card 1 is gone,
    // card 2 no longer has the word, and the inserted card has key 10.
    f.search(u"사랑"_qs);
    QCOMPARE(displayed(*f.store), Keys{10});
    f.search(u"미움"_qs);
    QCOMPARE(displayed(*f.store), Keys{2});
}

void TestSearch::undoneEmptyingAndDeleteAreFoundAgain() {
    // Cards that come back from the trash are found as before they went.
    Fixture f;
    QVERIFY(f.ok());
    f.search(u"사랑"_qs);
    const Keys before = displayed(*f.store);
    // Guards the call of first() below, which needs a list that is not empty.
    QVERIFY(!before.isEmpty());
    QVERIFY(f.store->DeleteCard(QString::number(before.first())));
    f.store->RefreshLists();
    f.search(u"사랑"_qs);
    // Just the deleted card is missing; the other match keeps its key and place.
    QCOMPARE(displayed(*f.store), before.mid(1));
    QVERIFY(f.store->Undo());
    f.store->RefreshLists();
    f.search(u"사랑"_qs);
    // The card comes back under its old key, so the list equals the one recorded at the start.
    QCOMPARE(displayed(*f.store), before);

    QVERIFY(f.store->EmptyCards());
    f.store->ClearFilters();
    f.search(u"사랑"_qs);
    // An emptied store gives an empty result and not the matches of the earlier search.
    QCOMPARE(displayed(*f.store), Keys{});
    QVERIFY(f.store->Undo());
    f.store->RefreshLists();
    f.search(u"사랑"_qs);
    // Undoing the emptying brings the cards back with their old keys as well, so the first result
    // holds once more.
    QCOMPARE(displayed(*f.store), before);
}

void TestSearch::emptiedCardsAreSearchedAfresh() {
    Fixture f;
    QVERIFY(f.ok());
    // Searching before the emptying matters: a result or index kept from this moment must not show
    // up in the later searches.
    f.search(u"사랑"_qs);
    QVERIFY(f.store->EmptyCards());
    f.store->ClearFilters();
    QVERIFY(f.store->InsertCard({.citation = u"다시 사랑"_qs, .source = u"x"_qs}));
    f.store->RefreshLists();
    f.search(u"사랑"_qs);
    // Emptying keeps the key counter: the emptied cards keep their keys in the trash.
    QCOMPARE(displayed(*f.store), Keys{10});
    // The file keeps following the cards.
    QVERIFY(ExecuteOn(f.file, "INSERT INTO contents (citation, source) VALUES ('또 사랑', 'x')"));
    f.search(u"사랑"_qs);
    // The card written past the store gets the next key, 11, and is found beside the one inserted
    // through it.
    QCOMPARE(displayed(*f.store), (Keys{10, 11}));
}
