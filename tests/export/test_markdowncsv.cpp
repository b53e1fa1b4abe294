/*
 * Checks the Markdown and CSV exports, first piece by piece and then as whole files. Tables of
 * input and exact output cover the escaping of headings and quotations, the quoting of CSV fields,
 * the split of a source into title and author, and the cutting of long file names. A Markdown page
 * is then built through ExportFile and compared byte for byte, while a CSV file is read back by a
 * small strict parser that shares no code with the writer, so that the two cannot agree on the
 * same mistake.
 */
#include "app/ProgramPaths.h"
#include "app/SettingsRecord.h"
#include "export/CsvExport.h"
#include "export/ExportFileName.h"
#include "export/LineFileWriter.h"
#include "export/MarkdownExport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quotarium;

namespace {
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// RFC 4180 read back independently of the writer: records end at CR LF outside quotes, a quoted field
// holds anything, and "" inside it is one double quote. Fails the test on anything else.
QList<QStringList> ParseCsv(const QString& text, bool& ok) {
    QList<QStringList> records;
    QStringList record;
    QString field;
    // Records read before an error are still returned, so the caller has to check ok before it
    // trusts the list.
    ok = true;
    qsizetype i = 0;
    const qsizetype n = text.size();
    // True only before the first character of a field. A double quote opens a quoted field there;
    // later in an unquoted field it is an error.
    bool fieldStart = true;
    while (i < n) {
        const QChar c = text[i];
        if (fieldStart && c == u'"') {
            ++i;
            for (;;) {
                // The text ran out before the closing quote.
                if (i >= n) {
                    ok = false;
                    return records;
                }
                if (text[i] == u'"') {
                    // Looks one character ahead to tell a doubled quote from the closing one: in
                    // "a""b" the pair adds one quote to the field and both are skipped, giving
                    // a"b.
                    if (i + 1 < n && text[i + 1] == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                // Inside quotes commas, CR and LF are plain data, which is how a quotation of
                // several lines stays one field.
                field += text[i++];
            }
            fieldStart = false;
            // After the closing quote only a separator or the record's end may follow.
            if (i < n && text[i] != u',' && text[i] != u'\r') {
                ok = false;
                return records;
            }
            // The field is not stored yet: the next round meets the comma or CR that follows and
            // stores it there.
            continue;
        }
        // Stores the field even when it is empty, so "a,,b" gives three fields, and a comma just
        // before CR LF leaves one more empty field.
        if (c == u',') {
            record << field;
            field.clear();
            fieldStart = true;
            ++i;
        } else if (c == u'\r') {
            // Outside quotes a CR counts only as the first half of CR LF.
            if (i + 1 >= n || text[i + 1] != u'\n') {
                ok = false;
                return records;
            }
            record << field;
            records << record;
            record.clear();
            field.clear();
            fieldStart = true;
            i += 2;
        } else if (c == u'"' || c == u'\n') {
            // A quote or a bare line feed inside an unquoted field.
            ok = false;
            return records;
        } else {
            field += c;
            fieldStart = false;
            ++i;
        }
    }
    // The CR LF branch clears both, so text that ends with a finished record arrives here with
    // nothing left over.
    if (!record.isEmpty() || !field.isEmpty())
        ok = false; // the last record had no CR LF
    return records;
}
} // namespace

// Each _data slot fills the table for the slot of the same name; markdownPageBytes has no table
// and runs once.
class TestMarkdownCsv : public QObject {
    Q_OBJECT
private slots:
    void markdownHeading_data();
    void markdownHeading();
    void markdownQuoteLines_data();
    void markdownQuoteLines();
    void markdownPageBytes();
    void csvField_data();
    void csvField();
    void splitTitleAndAuthor_data();
    void splitTitleAndAuthor();
    void csvFileReadsBack_data();
    void csvFileReadsBack();
    void csvCardRow_data();
    void csvCardRow();
    void cappedExportFileName_data();
    void cappedExportFileName();
};

void TestMarkdownCsv::markdownHeading_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("heading");
    QTest::newRow("book") << u"토지 (박경리)"_qs << u"# 토지 (박경리)"_qs;
    // With nothing to show, the "#" stands alone, without the space that otherwise follows it.
    QTest::newRow("empty source") << QString() << u"#"_qs;
    QTest::newRow("spaces only") << u"   "_qs << u"#"_qs;
    // A heading is a single line in Markdown, so CR LF becomes one space; a break left in would
    // push the rest out of the heading.
    QTest::newRow("line break inside") << u"첫 줄\r\n둘째 줄"_qs << u"# 첫 줄 둘째 줄"_qs;
    QTest::newRow("hash in the source") << u"#해시 태그"_qs << u"# \\#해시 태그"_qs;
    QTest::newRow("script in the source")
        << u"<script>alert(1)</script> (저자)"_qs << u"# \\<script\\>alert(1)\\</script\\> (저자)"_qs;
    // Escaping the square brackets is enough to stop the link, so the round ones stay readable.
    QTest::newRow("link in the source") << u"[책](javascript:x)"_qs << u"# \\[책\\](javascript:x)"_qs;
    // Markdown drops a closing run of "#" after a space, so without the backslashes this source
    // would lose its last two characters.
    QTest::newRow("trailing hashes") << u"C# ##"_qs << u"# C\\# \\#\\#"_qs;
    QTest::newRow("list mark") << u"- 목록 아님"_qs << u"# \\- 목록 아님"_qs;
}

void TestMarkdownCsv::markdownHeading() {
    QFETCH(QString, source);
    QFETCH(QString, heading);
    QCOMPARE(MarkdownHeading(source), heading);
}

// Every line gets "> ", and each but the last ends with a backslash, the Markdown hard line break.
// Without it the lines would flow together when shown.
void TestMarkdownCsv::markdownQuoteLines_data() {
    QTest::addColumn<QString>("citation");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("one line") << u"사랑은 오래 참고"_qs << QStringList{u"> 사랑은 오래 참고"_qs};
    QTest::newRow("LF lines") << u"첫 줄\n둘째 줄"_qs << QStringList{u"> 첫 줄\\"_qs, u"> 둘째 줄"_qs};
    QTest::newRow("CR LF lines") << u"첫 줄\r\n둘째 줄\r\n셋째"_qs
                                 << QStringList{u"> 첫 줄\\"_qs, u"> 둘째 줄\\"_qs, u"> 셋째"_qs};
    QTest::newRow("CR lines") << u"a\rb"_qs << QStringList{u"> a\\"_qs, u"> b"_qs};
    // Three line breaks mean two empty lines. Each becomes "> \", since a bare ">" would end the
    // paragraph and start another.
    QTest::newRow("empty lines stay inside the paragraph")
        << u"첫 문단\n\n\n둘째 문단"_qs
        << QStringList{u"> 첫 문단\\"_qs, u"> \\"_qs, u"> \\"_qs, u"> 둘째 문단"_qs};
    QTest::newRow("line breaks at the end are left out") << u"끝\r\n\r\n"_qs << QStringList{u"> 끝"_qs};
    // Even an empty quotation gives one line, so the card does not vanish from the page.
    QTest::newRow("empty quotation") << QString() << QStringList{u">"_qs};
    QTest::newRow("line breaks only") << u"\n\n"_qs << QStringList{u">"_qs};
    QTest::newRow("> at a line start")
        << u"그가 말했다\n> 인용 속 인용"_qs << QStringList{u"> 그가 말했다\\"_qs, u"> \\> 인용 속 인용"_qs};
    QTest::newRow("# at a line start")
        << u"# 제목 아님\n#태그"_qs << QStringList{u"> \\# 제목 아님\\"_qs, u"> \\#태그"_qs};
    // Leading spaces are written as entities because Markdown would strip them, and the "#" after
    // them is escaped as at a true line start.
    QTest::newRow("indented #") << u"  # 제목 아님"_qs << QStringList{u"> &#32;&#32;\\# 제목 아님"_qs};
    QTest::newRow("marks inside a line") << u"a > b # c"_qs << QStringList{u"> a \\> b \\# c"_qs};
    // For numbered items the backslash goes before the "." or ")", as a backslash before a digit
    // would show up as itself.
    QTest::newRow("list items") << u"- 하나\n* 둘\n+ 셋\n1. 넷\n2) 다섯"_qs
                                << QStringList{u"> \\- 하나\\"_qs, u"> \\* 둘\\"_qs, u"> \\+ 셋\\"_qs,
                                               u"> 1\\. 넷\\"_qs, u"> 2\\) 다섯"_qs};
    // One escaped dash is enough to break the rule, while backticks are escaped one by one because
    // they also mark code inside a line.
    QTest::newRow("rule, fence, html")
        << u"---\n```\n<div>"_qs << QStringList{u"> \\---\\"_qs, u"> \\`\\`\\`\\"_qs, u"> \\<div\\>"_qs};
    // A line of "=" below text would turn that text into a heading.
    QTest::newRow("setext underline") << u"글\n==="_qs << QStringList{u"> 글\\"_qs, u"> \\==="_qs};
    QTest::newRow("number without a mark stays") << u"1999년 여름"_qs << QStringList{u"> 1999년 여름"_qs};
    // These are the same marks that are escaped at a line start. In mid-line they mean nothing to
    // Markdown and stay as typed.
    QTest::newRow("marks inside a line that only count at its start")
        << u"a-b+c=d 1. 2)"_qs << QStringList{u"> a-b+c=d 1. 2)"_qs};
    QTest::newRow("link") << u"[x](javascript:alert(1))"_qs
                          << QStringList{u"> \\[x\\](javascript:alert(1))"_qs};
    QTest::newRow("image and inline html")
        << u"![a](b) <img src=x onerror=alert(1)>"_qs
        << QStringList{u"> \\!\\[a\\](b) \\<img src=x onerror=alert(1)\\>"_qs};
    // Escaping "&" first keeps entities as typed text: "&lt;" becomes "&amp;lt;". In "&#60;" the
    // "#" gets its own backslash as well.
    QTest::newRow("entities") << u"&lt;b&gt; & &#60;"_qs
                              << QStringList{u"> &amp;lt;b&amp;gt; &amp; &amp;\\#60;"_qs};
    QTest::newRow("emphasis, code, strikethrough, tables, maths")
        << u"*a* _b_ `c` ~~d~~ |e| $f$"_qs
        << QStringList{u"> \\*a\\* \\_b\\_ \\`c\\` \\~\\~d\\~\\~ \\|e\\| \\$f\\$"_qs};
    QTest::newRow("backslashes") << u"\\* \\"_qs << QStringList{u"> \\\\\\* \\\\"_qs};
    // Of the three backslashes at the end, two are the escaped one from the text and the third is
    // the hard line break.
    QTest::newRow("backslash before a line break") << u"a\\\nb"_qs << QStringList{u"> a\\\\\\"_qs, u"> b"_qs};
    // Four leading spaces or a tab could start a code block and spaces at the end would be lost,
    // so each becomes an entity; the single space between the words stays.
    QTest::newRow("spaces and tabs at the ends")
        << u"    코드 아님  \n\t탭 "_qs
        << QStringList{u"> &#32;&#32;&#32;&#32;코드 아님&#32;&#32;\\"_qs, u"> &#9;탭&#32;"_qs};
    QTest::newRow("spaces inside stay") << u"a  b\tc"_qs << QStringList{u"> a  b\tc"_qs};
}

void TestMarkdownCsv::markdownQuoteLines() {
    QFETCH(QString, citation);
    QFETCH(QStringList, lines);
    QCOMPARE(MarkdownQuoteLines(citation), lines);
}

// The page: the heading, then each quotation after a blank line; no byte-order mark, CR LF after every
// line, the last one included.
void TestMarkdownCsv::markdownPageBytes() {
    QTemporaryDir dir;
    // The page goes to the data folder below the program folder, so that folder is made first.
    QVERIFY(QDir(dir.path()).mkpath(u"data"_qs));
    const ProgramPaths paths = ProgramPaths::fromProgramDir(dir.path());
    const SettingsRecord settings;
    const QString footer;
    const SourceMarkdownExport markdown({paths, settings, footer});
    ExportPage source;
    source.source = u"토지 (박경리)"_qs;
    ExportFile page(markdown, source);
    // The second quotation holds a line break and a "#" at a line start, so the page shows a hard
    // break and an escape together.
    for (const QString& citation : {u"첫째 인용"_qs, u"둘째 줄 하나\n# 둘"_qs}) {
        Card card;
        card.citation = citation;
        page.add(card);
    }
    // The result and the file are looked at only after the commit.
    QVERIFY(page.commit());
    QVERIFY(page.result().ok);
    // The file name has lost the space before the bracket, while the heading inside the page keeps
    // it.
    QCOMPARE(page.path(), dir.filePath(u"data/md_토지(박경리).md"_qs));
    QCOMPARE(readAll(page.path()),
             u"# 토지 (박경리)\r\n\r\n> 첫째 인용\r\n\r\n> 둘째 줄 하나\\\r\n> \\# 둘\r\n"_qs.toUtf8());

    // A page with no source and no cards is still written: the name is prefix and extension, and
    // the content is the bare heading with no blank line after it.
    ExportFile empty(markdown, ExportPage());
    QVERIFY(empty.commit());
    QCOMPARE(empty.path(), dir.filePath(u"data/md_.md"_qs));
    QCOMPARE(readAll(empty.path()), QByteArray("#\r\n"));
}

// A field is quoted only when it holds a comma, a double quote or a line break; spaces at its ends
// and single quotes do not call for it.
void TestMarkdownCsv::csvField_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::newRow("plain") << u"사랑은 오래 참고"_qs << u"사랑은 오래 참고"_qs;
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("comma") << u"하나, 둘"_qs << u"\"하나, 둘\""_qs;
    // Each inner quote is doubled and one pair goes around the whole, so the two quotes typed here
    // become six.
    QTest::newRow("double quotes") << u"그는 \"예\"라고"_qs << u"\"그는 \"\"예\"\"라고\""_qs;
    QTest::newRow("CR LF") << u"첫 줄\r\n둘째"_qs << u"\"첫 줄\r\n둘째\""_qs;
    QTest::newRow("LF") << u"a\nb"_qs << u"\"a\nb\""_qs;
    QTest::newRow("spaces stay") << u"  a  "_qs << u"  a  "_qs;
    QTest::newRow("single quote") << u"it's"_qs << u"it's"_qs;
}

void TestMarkdownCsv::csvField() {
    QFETCH(QString, text);
    QFETCH(QString, field);
    QCOMPARE(CsvField(text), field);
}

// The author is the bracket group that ends the source, provided a space and a title come before
// it. Where that does not hold, the whole source is the title and the author is empty.
void TestMarkdownCsv::splitTitleAndAuthor_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("author");
    QTest::newRow("title and author") << u"토지 (박경리)"_qs << u"토지"_qs << u"박경리"_qs;
    QTest::newRow("no author") << u"고린도전서"_qs << u"고린도전서"_qs << QString();
    QTest::newRow("empty source") << QString() << QString() << QString();
    QTest::newRow("last group is the author")
        << u"Dune (Vol. 2) (Frank Herbert)"_qs << u"Dune (Vol. 2)"_qs << u"Frank Herbert"_qs;
    // The last opening bracket belongs to "(ed. Smith)", so the author's own bracket is found only
    // by matching pairs, not by taking the nearest one.
    QTest::newRow("brackets inside the author")
        << u"Essays (Bacon (ed. Smith))"_qs << u"Essays"_qs << u"Bacon (ed. Smith)"_qs;
    // With one closing bracket too many there is no telling where the group begins, so nothing is
    // split.
    QTest::newRow("unbalanced") << u"Essays (Bacon))"_qs << u"Essays (Bacon))"_qs << QString();
    QTest::newRow("no space before the bracket") << u"Essays(Bacon)"_qs << u"Essays(Bacon)"_qs << QString();
    // Splitting here would leave an empty title.
    QTest::newRow("only a group") << u"(Bacon)"_qs << u"(Bacon)"_qs << QString();
    QTest::newRow("empty group") << u"Essays ()"_qs << u"Essays ()"_qs << QString();
    QTest::newRow("text after the group")
        << u"Essays (Bacon) 1625"_qs << u"Essays (Bacon) 1625"_qs << QString();
}

void TestMarkdownCsv::splitTitleAndAuthor() {
    QFETCH(QString, source);
    QFETCH(QString, title);
    QFETCH(QString, author);
    const BookTitleAndAuthor split = SplitTitleAndAuthor(source);
    QCOMPARE(split.title, title);
    QCOMPARE(split.author, author);
    // A split always joins back into the source it came from.
    if (!split.author.isEmpty())
        QCOMPARE(split.title + u" ("_qs + split.author + u")"_qs, source);
}

// The whole file, read back by an independent RFC 4180 reader: the header, then one record of eleven
// fields per card, however awkward the texts.
void TestMarkdownCsv::csvFileReadsBack_data() {
    QTest::addColumn<QString>("citation");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("author");
    QTest::newRow("plain") << u"사랑은 오래 참고"_qs << u"고린도전서"_qs << u"고린도전서"_qs << QString();
    QTest::newRow("quotes and commas") << u"\"예, 아니오\"라고, 그는"_qs << u"Essays, Civil (Bacon, F.)"_qs
                                       << u"Essays, Civil"_qs << u"Bacon, F."_qs;
    QTest::newRow("line breaks") << u"첫 줄\r\n둘째 줄\n셋째 \"줄\""_qs << u"토지 (박경리)"_qs << u"토지"_qs
                                 << u"박경리"_qs;
    // The marks that Markdown escapes go into CSV untouched.
    QTest::newRow("> and # at line starts") << u"> 인용\n# 제목"_qs << u"#책"_qs << u"#책"_qs << QString();
    QTest::newRow("empty source") << u"출처 없는 인용"_qs << QString() << QString() << QString();
    QTest::newRow("empty quotation") << QString() << u"X (Y)"_qs << u"X"_qs << u"Y"_qs;
    // Written out, this field is four quotes in a row: the opening one, the doubled one and the
    // closing one.
    QTest::newRow("a lone quote") << u"\""_qs << u"\""_qs << u"\""_qs << QString();
}

void TestMarkdownCsv::csvFileReadsBack() {
    QFETCH(QString, citation);
    QFETCH(QString, source);
    QFETCH(QString, title);
    QFETCH(QString, author);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"cards.csv"_qs);
    // The short second card is there to catch a quoting mistake in the first, which would swallow
    // or shift the record after it.
    QVERIFY(
        WriteLineFile(path, {CsvHeaderRow(), CsvCardRow(citation, source), CsvCardRow(u"끝"_qs, u"끝"_qs)})
            .ok);
    const QByteArray bytes = readAll(path);
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    bool ok = false;
    const QList<QStringList> records = ParseCsv(QString::fromUtf8(bytes.mid(3)), ok);
    // Has to pass before the records are indexed, and so does the count: the header and two cards.
    QVERIFY(ok);
    QCOMPARE(records.size(), 3);
    QCOMPARE(records[0],
             (QStringList{u"Highlight"_qs, u"Book Title"_qs, u"Book Author"_qs, u"Amazon Book ID"_qs,
                          u"Note"_qs, u"Color"_qs, u"Tags"_qs, u"Location Type"_qs, u"Location"_qs,
                          u"Highlighted at"_qs, u"Document tags"_qs}));
    // Starts as eleven empty fields, so comparing the lists also proves the number of fields and
    // that the last eight are empty.
    QStringList expected(11);
    expected[0] = citation;
    expected[1] = title;
    expected[2] = author;
    QCOMPARE(records[1], expected);
    QCOMPARE(records[2].first(), u"끝"_qs);
}

// Every text cell goes out inert: a "'" before a text that begins like a formula, after any run of "'";
// every other text byte for byte as it was.
void TestMarkdownCsv::csvCardRow_data() {
    QTest::addColumn<QString>("citation");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("row");
    // The columns after the author, all of them empty.
    const QString rest = u",,,,,,,,"_qs;
    QTest::newRow("plain") << u"사랑은 오래 참고"_qs << u"토지 (박경리)"_qs
                           << u"사랑은 오래 참고,토지,박경리"_qs + rest;
    // The characters = - + @ matter only at the start of a cell. The quotes around the first field
    // come from its comma.
    QTest::newRow("formula starts inside")
        << u"a=b, -c"_qs << u"x+y (a@b)"_qs << u"\"a=b, -c\",x+y,a@b"_qs + rest;
    // An apostrophe before an ordinary letter is left alone.
    QTest::newRow("'tis") << u"'tis the season"_qs << u"'tis (Shakespeare)"_qs
                          << u"'tis the season,'tis,Shakespeare"_qs + rest;
    QTest::newRow("a lone '") << u"'"_qs << u"''"_qs << u"','',"_qs + rest;
    QTest::newRow("empty") << QString() << QString() << u",,"_qs + rest;
    QTest::newRow("=") << u"=1+1"_qs << u"=책"_qs << u"'=1+1,'=책,"_qs + rest;
    // Title and author are split first and then guarded one by one, so both get their own
    // apostrophe.
    QTest::newRow("+") << u"+82 10"_qs << u"+책 (+저자)"_qs << u"'+82 10,'+책,'+저자"_qs + rest;
    QTest::newRow("-") << u"-3"_qs << u"-책 (-저자)"_qs << u"'-3,'-책,'-저자"_qs + rest;
    QTest::newRow("@") << u"@SUM(A1)"_qs << u"책 (@저자)"_qs << u"'@SUM(A1),책,'@저자"_qs + rest;
    QTest::newRow("tab") << u"\t=cmd"_qs << u"\t책"_qs << u"'\t=cmd,'\t책,"_qs + rest;
    // The apostrophe is added before the field is quoted, so it ends up inside the quotes that the
    // CR calls for.
    QTest::newRow("CR") << u"\r=cmd"_qs << u"책"_qs << u"\"'\r=cmd\",책,"_qs + rest;
    // Text that already has apostrophes before the sign gets one more, so "'=1" and "=1" stay
    // different in the file and taking one away restores either.
    QTest::newRow("runs of '") << u"'=1"_qs << u"''+책 ('''-저자)"_qs << u"''=1,'''+책,''''-저자"_qs + rest;
    QTest::newRow("hyperlink") << u"=HYPERLINK(\"http://x\",\"y\")"_qs << u"책"_qs
                               << u"\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\",책,"_qs + rest;
}

void TestMarkdownCsv::csvCardRow() {
    QFETCH(QString, citation);
    QFETCH(QString, source);
    QFETCH(QString, row);
    QCOMPARE(CsvCardRow(citation, source), row);
}

// Export file names stop at 248 bytes of UTF-8, cut between whole characters, and a numbered name keeps
// its number.
void TestMarkdownCsv::cappedExportFileName_data() {
    // The prefix "md_" and the extension ".md" take 6 of the 248 bytes, which leaves 242 for the
    // source and, from the second file on, its number.
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("name");
    const QString ga = u"가"_qs;
    const QString decomposed = u"\u1100\u1161"_qs; // one syllable as two jamo: 6 bytes
    const QString family = u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_qs; // one emoji: 18 bytes
    QTest::newRow("short") << u"토지 (박경리)"_qs << 1 << u"md_토지(박경리).md"_qs;
    // The number 1 adds nothing to the name; 2 adds "_2" before the extension.
    QTest::newRow("short, numbered") << u"토지 (박경리)"_qs << 2 << u"md_토지(박경리)_2.md"_qs;
    QTest::newRow("cleaned") << u"a/b c?"_qs << 1 << u"md_a_bc_.md"_qs;
    QTest::newRow("exactly at the limit")
        << QString(242, u'a') << 1 << u"md_"_qs + QString(242, u'a') + u".md"_qs;
    QTest::newRow("one byte over") << QString(243, u'a') << 1 << u"md_"_qs + QString(242, u'a') + u".md"_qs;
    // A syllable takes 3 bytes, so 80 of them (240 bytes) fit into 242 and an 81st does not.
    QTest::newRow("syllables") << ga.repeated(100) << 1 << u"md_"_qs + ga.repeated(80) + u".md"_qs;
    QTest::newRow("syllables, numbered")
        << ga.repeated(100) << 2 << u"md_"_qs + ga.repeated(80) + u"_2.md"_qs;
    // "_10" takes 3 bytes and leaves 239, so 79 syllables fit, one fewer than with "_2", where 240
    // bytes are left for exactly 80.
    QTest::newRow("syllables, two digits")
        << ga.repeated(100) << 10 << u"md_"_qs + ga.repeated(79) + u"_10.md"_qs;
    // At 6 bytes a pair, 40 pairs fill 240 bytes.
    QTest::newRow("jamo stay with their syllable")
        << decomposed.repeated(50) << 1 << u"md_"_qs + decomposed.repeated(40) + u".md"_qs;
    // After 230 letters 12 bytes are free. The first person of the emoji would fit, but the
    // sequence of 18 bytes is one character and is left out whole.
    QTest::newRow("an emoji stays whole")
        << QString(230, u'a') + family << 1 << u"md_"_qs + QString(230, u'a') + u".md"_qs;
}

void TestMarkdownCsv::cappedExportFileName() {
    QFETCH(QString, source);
    QFETCH(int, number);
    QFETCH(QString, name);
    const QString capped = CappedExportFileName(u"md_", source, u".md", number);
    QCOMPARE(capped, name);
    // Measures bytes rather than characters, and so also guards against a wrong expected name in
    // the table.
    QVERIFY(capped.toUtf8().size() <= 248);
}

QTEST_GUILESS_MAIN(TestMarkdownCsv)
#include "test_markdowncsv.moc"
