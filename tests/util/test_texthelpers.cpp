/*
 * Pins down the edge cases of the small text functions: what counts as a blank, a line break, a
 * tag, an ending or a list element, and what empty input gives. Most tests are tables, in which a
 * data function fills named columns and the test of the same name runs once per row, fetching
 * those columns and making its comparison. The two date tests without a table work from the
 * current date and from a long run of days.
 */
#include "app/util/TextHelpers.h"

#include <QTest>

using namespace quotarium;

class TestTextHelpers : public QObject {
    Q_OBJECT

private slots:
    // Qt Test finds the rows of a test by its name plus _data, so both must be renamed together.
    // QFETCH likewise needs the column names and types given to addColumn.
    void trimControl_data();
    void trimControl();
    void dateStamp_data();
    void dateStamp();
    void dateStampOfToday();
    void dateStampsSortLikeTheirDates();
    void oneLine_data();
    void oneLine();
    void textBetweenTags_data();
    void textBetweenTags();
    void endsWithChar_data();
    void endsWithChar();
    void endsWithText_data();
    void endsWithText();
    void inSlashList_data();
    void inSlashList();
};

void TestTextHelpers::trimControl_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("trimmed");

    QTest::newRow("nothing to trim") << QStringLiteral("a b") << QStringLiteral("a b");
    QTest::newRow("spaces") << QStringLiteral("  a b  ") << QStringLiteral("a b");
    QTest::newRow("line breaks and tabs") << QStringLiteral("\r\n\ta\r\n") << QStringLiteral("a");
    // QString(QChar(0)) is a string of one NUL character, not an empty string, so there is
    // something to trim at both ends.
    QTest::newRow("NUL and U+001F") << QString(QChar(0)) + QStringLiteral("a") + QChar(0x1F)
                                    << QStringLiteral("a");
    QTest::newRow("only controls") << QStringLiteral(" \t\r\n ") << QString();
    QTest::newRow("empty") << QString() << QString();
    // Only U+0000 to U+0020 go: other spaces and U+007F stay.
    QTest::newRow("no-break space stays")
        << QStringLiteral(u"\u00A0a\u00A0") << QStringLiteral(u"\u00A0a\u00A0");
    // Both rules in one row: the plain space at the end goes, while U+3000 at the front stays.
    QTest::newRow("ideographic space stays") << QStringLiteral(u"\u3000가 ") << QStringLiteral(u"\u3000가");
    QTest::newRow("DEL stays") << QStringLiteral(u"\u007Fa") << QStringLiteral(u"\u007Fa");
    QTest::newRow("inner controls stay") << QStringLiteral(" a\r\nb ") << QStringLiteral("a\r\nb");
}

void TestTextHelpers::trimControl() {
    QFETCH(QString, text);
    QFETCH(QString, trimmed);
    QCOMPARE(TrimControl(text), trimmed);
    // Both functions must agree on every row, so a change to what one of them trims has to be made
    // in the other too.
    QCOMPARE(TrimmedText(text), trimmed);
}

void TestTextHelpers::dateStamp_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("stamp");
    QTest::newRow("5 March 2024") << QDate(2024, 3, 5) << QStringLiteral("20240305");
    QTest::newRow("10 January 2018") << QDate(2018, 1, 10) << QStringLiteral("20180110");
    QTest::newRow("31 December 1999") << QDate(1999, 12, 31) << QStringLiteral("19991231");
    // A year below 100 gets 20 put in front of it, so 24 gives 2024.
    QTest::newRow("two-digit year") << QDate(24, 11, 9) << QStringLiteral("20241109");
    // The year is not padded: 7 becomes 207, and with 0228 the stamp has seven digits instead of
    // eight.
    QTest::newRow("one-digit year") << QDate(7, 2, 28) << QStringLiteral("2070228");
}

void TestTextHelpers::dateStamp() {
    QFETCH(QDate, date);
    QFETCH(QString, stamp);
    QCOMPARE(DateStamp(date), stamp);
}

void TestTextHelpers::dateStampOfToday() {
    // Read the date on both sides so a run across midnight cannot fail.
    const QDate before = QDate::currentDate();
    // Called without an argument, DateStamp takes the current date itself, so the result can only
    // be checked against the clock.
    const QString stamp = DateStamp();
    const QDate after = QDate::currentDate();
    // What a user reads in the backup's name: eight digits, today's year, month and day.
    QCOMPARE(stamp.size(), 8);
    for (const QChar c : stamp)
        QVERIFY(c.isDigit());
    // Cuts the stamp back into year, month and day, so 20240305 is read as 2024, 03 and 05. A
    // wrong order of the parts gives another date or an invalid one, and neither equals today.
    const QDate read(stamp.left(4).toInt(), stamp.mid(4, 2).toInt(), stamp.mid(6, 2).toInt());
    QVERIFY2(read == before || read == after, qPrintable(stamp));
}

void TestTextHelpers::dateStampsSortLikeTheirDates() {
    // Dated backups listed by name come in the order of their dates, across months and years.
    QDate day(2023, 12, 25);
    QString previous = DateStamp(day);
    // Comparing neighbours is enough, since a rising chain is sorted as a whole. 400 steps from 25
    // December 2023 reach 28 January 2025, passing two year ends and 29 February 2024. Without
    // zero padding the step from 9 to 10 January would fail, as "9" sorts after "10".
    for (int i = 0; i < 400; ++i) {
        day = day.addDays(1);
        const QString stamp = DateStamp(day);
        QVERIFY2(previous < stamp, qPrintable(previous + u' ' + stamp));
        previous = stamp;
    }
}

void TestTextHelpers::oneLine_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line");
    QTest::newRow("one line") << QStringLiteral(u"사랑은 오래 참고") << QStringLiteral(u"사랑은 오래 참고");
    QTest::newRow("LF") << QStringLiteral("a\nb\nc") << QStringLiteral("a b c");
    // CR LF counts as a single break. Replacing each character by itself would leave two spaces
    // here.
    QTest::newRow("CR LF is one space") << QStringLiteral("a\r\nb") << QStringLiteral("a b");
    QTest::newRow("CR") << QStringLiteral("a\rb") << QStringLiteral("a b");
    // Runs of breaks are not collapsed: two LF give two spaces.
    QTest::newRow("empty lines keep their spaces") << QStringLiteral("a\n\nb") << QStringLiteral("a  b");
    QTest::newRow("line and paragraph separators")
        << QStringLiteral(u"a\u2028b\u2029c") << QStringLiteral("a b c");
    QTest::newRow("tabs and other spaces stay")
        << QStringLiteral(u"a\tb\u00A0c") << QStringLiteral(u"a\tb\u00A0c");
    QTest::newRow("markup stays") << QStringLiteral("<b>x</b>\n&amp;") << QStringLiteral("<b>x</b> &amp;");
}

void TestTextHelpers::oneLine() {
    QFETCH(QString, text);
    QFETCH(QString, line);
    QCOMPARE(OneLine(text), line);
}

void TestTextHelpers::textBetweenTags_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("result");

    const QString line = QStringLiteral(u"<i>12</i><s>논어</s><c>배우고 때로 익히면</c>");
    QTest::newRow("source") << line << QStringLiteral("s") << QStringLiteral(u"논어");
    QTest::newRow("quotation") << line << QStringLiteral("c") << QStringLiteral(u"배우고 때로 익히면");
    QTest::newRow("index") << line << QStringLiteral("i") << QStringLiteral("12");
    // A failed search gives an empty string, as does an empty element such as <s></s>. QCOMPARE
    // treats null and empty strings as equal, so these rows do not tell the two apart.
    QTest::newRow("missing tag") << line << QStringLiteral("x") << QString();
    QTest::newRow("closing before opening")
        << QStringLiteral("</s>A<s>B") << QStringLiteral("s") << QString();
    QTest::newRow("closing inside opening region")
        << QStringLiteral("<s></s>") << QStringLiteral("s") << QString();
    QTest::newRow("no closing tag") << QStringLiteral("<s>A") << QStringLiteral("s") << QString();
    QTest::newRow("no opening tag") << QStringLiteral("A</s>") << QStringLiteral("s") << QString();
    QTest::newRow("first occurrences")
        << QStringLiteral("<s>A</s><s>B</s>") << QStringLiteral("s") << QStringLiteral("A");
    // The first closing tag is looked for from the start of the text, not from behind the opening
    // tag. Here it stands at 0 and the opening tag at 4, so the result is empty although a later
    // closing tag would fit.
    QTest::newRow("first closing may come late")
        << QStringLiteral("</s><s>A</s>") << QStringLiteral("s") << QString();
    QTest::newRow("spaces kept") << QStringLiteral("<c> A </c>") << QStringLiteral("c")
                                 << QStringLiteral(" A ");
    QTest::newRow("case counts") << QStringLiteral("<S>A</S>") << QStringLiteral("s") << QString();
    QTest::newRow("empty text") << QString() << QStringLiteral("s") << QString();
}

void TestTextHelpers::textBetweenTags() {
    QFETCH(QString, text);
    QFETCH(QString, tag);
    QFETCH(QString, result);
    QCOMPARE(TextBetweenTags(text, tag), result);
}

void TestTextHelpers::endsWithChar_data() {
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("result");

    // The mark is the first argument and the text the second. Both are strings, so swapped
    // arguments would still compile; this row would then fail, because the mark would have two
    // characters.
    QTest::newRow("period") << QStringLiteral(".") << QStringLiteral(u"끝.") << true;
    QTest::newRow("other last char") << QStringLiteral(".") << QStringLiteral(u"끝") << false;
    QTest::newRow("Hangul mark") << QStringLiteral(u"다") << QStringLiteral(u"했다") << true;
    QTest::newRow("empty text") << QStringLiteral(".") << QString() << false;
    QTest::newRow("empty text, empty mark") << QString() << QString() << false;
    // An empty mark matches nothing, unlike the empty ending of EndsWithText, which matches any
    // text.
    QTest::newRow("empty mark") << QString() << QStringLiteral("a") << false;
    // Only a mark of exactly one character can match, even where the text does end with the longer
    // one.
    QTest::newRow("two-char mark never matches") << QStringLiteral("a.") << QStringLiteral("a.") << false;
    QTest::newRow("trailing space counts") << QStringLiteral(".") << QStringLiteral(". ") << false;
    QTest::newRow("case counts") << QStringLiteral("P") << QStringLiteral("p") << false;
}

void TestTextHelpers::endsWithChar() {
    QFETCH(QString, mark);
    QFETCH(QString, text);
    QFETCH(bool, result);
    QCOMPARE(EndsWithChar(mark, text), result);
}

void TestTextHelpers::endsWithText_data() {
    QTest::addColumn<QString>("ending");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("result");

    QTest::newRow("one syllable") << QStringLiteral(u"다") << QStringLiteral(u"좋았다") << true;
    QTest::newRow("two syllables") << QStringLiteral(u"니다") << QStringLiteral(u"합니다") << true;
    QTest::newRow("longer than text") << QStringLiteral(u"니다") << QStringLiteral(u"다") << false;
    QTest::newRow("empty ending") << QString() << QStringLiteral("abc") << true;
    QTest::newRow("empty ending, empty text") << QString() << QString() << true;
    // QStringLiteral("") is empty but not null, while QString() is null. The answer must not
    // depend on that difference.
    QTest::newRow("empty (not null) ending, null text") << QStringLiteral("") << QString() << true;
    QTest::newRow("whole text") << QStringLiteral(u"저장해") << QStringLiteral(u"저장해") << true;
    QTest::newRow("not at end") << QStringLiteral("ab") << QStringLiteral("abc") << false;
    QTest::newRow("trailing space counts") << QStringLiteral("c") << QStringLiteral("abc ") << false;
    QTest::newRow("case counts") << QStringLiteral("C") << QStringLiteral("abc") << false;
}

void TestTextHelpers::endsWithText() {
    QFETCH(QString, ending);
    QFETCH(QString, text);
    QFETCH(bool, result);
    QCOMPARE(EndsWithText(ending, text), result);
}

void TestTextHelpers::inSlashList_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("list");
    QTest::addColumn<bool>("result");

    // Holds both p and P as separate elements, so a caller that wants either case accepted lists
    // both.
    const QString marks = QStringLiteral(u"점/정/장/쩜/p/P");
    QTest::newRow("middle element") << QStringLiteral(u"장") << marks << true;
    QTest::newRow("first element") << QStringLiteral(u"점") << marks << true;
    QTest::newRow("last element") << QStringLiteral("P") << marks << true;
    QTest::newRow("case counts") << QStringLiteral("q") << marks << false;
    QTest::newRow("not an element") << QStringLiteral(u"점정") << marks << false;
    // Only what follows the last slash is trimmed, so " P" matches P here.
    QTest::newRow("last element trimmed") << QStringLiteral("P") << QStringLiteral(u"점/정/장/쩜/ P") << true;
    QTest::newRow("last element trimmed of tab") << QStringLiteral("P") << QStringLiteral("a/P\t") << true;
    // Elements before a slash are compared as they stand: the list splits into "점 ", " 정" and "장",
    // and " 정" is not "정".
    QTest::newRow("middle element not trimmed")
        << QStringLiteral(u"정") << QStringLiteral(u"점 / 정/장") << false;
    QTest::newRow("first element not trimmed")
        << QStringLiteral(u"점") << QStringLiteral(u"점 / 정/장") << false;
    // The same list finds the item once it carries the same space, so the item is not trimmed
    // either.
    QTest::newRow("untrimmed element matches untrimmed item")
        << QStringLiteral(u" 정") << QStringLiteral(u"점 / 정/장") << true;
    QTest::newRow("element with inner space")
        << QStringLiteral(u"빈 칸") << QStringLiteral(u"빈칸/빈 칸/공백/스페이스") << true;
    // The scan ends at the first blank element, and b behind it is never reached. Elements in
    // front of the blank one are still found, as the row for a in the same list shows.
    QTest::newRow("blank element stops the scan") << QStringLiteral("b") << QStringLiteral("a//b") << false;
    QTest::newRow("blank element of spaces stops the scan")
        << QStringLiteral("b") << QStringLiteral("a/ /b") << false;
    // The element before the slash is empty, so the scan ends before it gets to a.
    QTest::newRow("leading slash: nothing") << QStringLiteral("a") << QStringLiteral("/a") << false;
    QTest::newRow("before the blank element") << QStringLiteral("a") << QStringLiteral("a//b") << true;
    QTest::newRow("single element") << QStringLiteral("a") << QStringLiteral("a") << true;
    // Without a slash the whole list is the element and stays untrimmed, unlike the last element
    // of a longer list.
    QTest::newRow("single element untrimmed") << QStringLiteral("a") << QStringLiteral("a ") << false;
    // b is followed by a slash and so is matched before the empty rest is looked at.
    QTest::newRow("trailing slash") << QStringLiteral("b") << QStringLiteral("a/b/") << true;
    QTest::newRow("empty list") << QStringLiteral("a") << QString() << false;
    // The empty element ends the scan instead of matching, so an empty item is not found even
    // here.
    QTest::newRow("empty item") << QString() << QStringLiteral("a//b") << false;
}

void TestTextHelpers::inSlashList() {
    QFETCH(QString, item);
    QFETCH(QString, list);
    QFETCH(bool, result);
    QCOMPARE(InSlashList(item, list), result);
}

// Runs the tests with a QCoreApplication and no GUI, so they need no display.
QTEST_GUILESS_MAIN(TestTextHelpers)
#include "test_texthelpers.moc"
