#include "app/ProgramPaths.h"
#include "app/SettingsRecord.h"
#include "app/util/FileWriter.h"
#include "commands/CardCommands.h"
#include "commands/ExportCommands.h"
#include "commands/HighlightImportCommand.h"
#include "commands/SearchCommands.h"
#include "export/CsvExport.h"
#include "export/MarkdownExport.h"
#include "import/HighlightCsv.h"
#include "store/CardStore.h"
#include "support/FakeScreen.h"
#include "support/StoreFixture.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <array>
#include <memory>

using namespace quotarium;

namespace {
using Cards = QList<std::pair<QString, QString>>;

const QByteArray Bom("\xEF\xBB\xBF");

// Two sources that clean to one file name ("a b" and "ab"), an empty source, a quotation with a line
// break and Markdown marks, and one with CSV's separators.
const Cards SomeCards{
    {u"사랑은 오래 참고"_qs, u"고린도전서"_qs}, {u"첫 줄\r\n# 둘째 줄"_qs, u"토지 (박경리)"_qs},
    {u"\"예, 아니오\""_qs, u"고린도전서"_qs},   {u"공백 있는 출처"_qs, u"a b"_qs},
    {u"공백 없는 출처"_qs, u"ab"_qs},           {u"출처 없음"_qs, QString()},
    {u"> 인용 속 인용"_qs, u"토지 (박경리)"_qs}};

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QByteArray page(const QString& source, const QStringList& citations) {
    QString text = MarkdownHeading(source) + u"\r\n"_qs;
    for (const QString& citation : citations)
        text += u"\r\n"_qs + MarkdownQuoteLines(citation).join(u"\r\n"_qs) + u"\r\n"_qs;
    return text.toUtf8();
}

// The page as a CommonMark renderer shows it: Debian's cmark, with raw HTML let through as the most
// permissive renderers do. Empty, with the reason, when cmark cannot run.
QString RenderWithCmark(const QByteArray& markdown, QString& error) {
    QProcess cmark;
    cmark.start(u"cmark"_qs, {u"--unsafe"_qs});
    if (!cmark.waitForStarted()) {
        error = u"cmark (Debian package cmark) could not be started: "_qs + cmark.errorString();
        return QString();
    }
    cmark.write(markdown);
    cmark.closeWriteChannel();
    if (!cmark.waitForFinished(60000) || cmark.exitStatus() != QProcess::NormalExit ||
        cmark.exitCode() != 0) {
        error = u"cmark failed: "_qs + cmark.errorString() + QString::fromUtf8(cmark.readAllStandardError());
        return QString();
    }
    return QString::fromUtf8(cmark.readAllStandardOutput());
}

// HTML text with its character references decoded; false on one that is not known here.
bool DecodeHtmlText(QStringView html, QString& text) {
    text.clear();
    for (qsizetype i = 0; i < html.size(); ++i) {
        if (html[i] != u'&') {
            text += html[i];
            continue;
        }
        const qsizetype end = html.indexOf(u';', i);
        if (end < 0)
            return false;
        const QStringView name = html.sliced(i + 1, end - i - 1);
        if (name == u"amp")
            text += u'&';
        else if (name == u"lt")
            text += u'<';
        else if (name == u"gt")
            text += u'>';
        else if (name == u"quot")
            text += u'"';
        else if (name.startsWith(u"#x") || name.startsWith(u"#X"))
            text += QString::fromUcs4(
                std::array<char32_t, 1>{char32_t(name.sliced(2).toUInt(nullptr, 16))}.data(), 1);
        else if (name.startsWith(u'#'))
            text += QString::fromUcs4(std::array<char32_t, 1>{char32_t(name.sliced(1).toUInt())}.data(), 1);
        else
            return false;
        i = end;
    }
    return true;
}

// A rendered page: its heading and the text of each block quote, line breaks as "\n".
struct RenderedPage {
    QString heading;
    QStringList quotes;
};

// Reads cmark's HTML of an exported page. Only the page's own elements may appear (h1, blockquote, p,
// br), in the page's own order: one heading, then block quotes of at most one paragraph each.
bool ReadRenderedPage(const QString& html, RenderedPage& page, QString& why) {
    static const QStringList own{u"<h1>"_qs, u"</h1>"_qs, u"<blockquote>"_qs, u"</blockquote>"_qs,
                                 u"<p>"_qs,  u"</p>"_qs,  u"<br />"_qs};
    static const QRegularExpression tag(u"<[^>]*>?"_qs);
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QString found = it.next().captured();
        if (!own.contains(found)) {
            why = u"an element the page does not have: "_qs + found;
            return false;
        }
    }
    static const QRegularExpression layout(
        u"\\A<h1>(.*?)</h1>\\n((?:<blockquote>\\n(?:<p>.*?</p>\\n)?</blockquote>\\n)*)\\z"_qs,
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = layout.match(html);
    if (!match.hasMatch()) {
        why = u"not a heading and block quotes of one paragraph: "_qs + html;
        return false;
    }
    if (!DecodeHtmlText(match.captured(1), page.heading)) {
        why = u"an unknown reference in the heading"_qs;
        return false;
    }
    static const QRegularExpression quote(u"<blockquote>\\n(?:<p>(.*?)</p>\\n)?</blockquote>\\n"_qs,
                                          QRegularExpression::DotMatchesEverythingOption);
    page.quotes.clear();
    for (auto it = quote.globalMatch(match.captured(2)); it.hasNext();) {
        // Between hard line breaks a line of its own: a bare "\n" is a soft break, shown as a space.
        QStringList lines;
        for (const QString& line : it.next().captured(1).split(u"<br />\n"_qs)) {
            QString text;
            if (line.contains(u'<') || line.contains(u'\n') || !DecodeHtmlText(line, text)) {
                why = u"a line break that is not a hard one, or an unknown reference: "_qs + line;
                return false;
            }
            lines << text;
        }
        page.quotes << lines.join(u'\n');
    }
    return true;
}

QByteArray table(const Cards& cards, const QList<int>& rows) {
    QByteArray bytes = Bom + CsvHeaderRow().toUtf8() + "\r\n";
    for (int row : rows)
        bytes += CsvCardRow(cards[row].first, cards[row].second).toUtf8() + "\r\n";
    return bytes;
}

struct Fixture : StoreFixture {
    FakeScreen screen;
    SettingsRecord settings;
    ProgramPaths paths;
    std::unique_ptr<CardCommands> cards;
    std::unique_ptr<ExportCommands> exports;

    bool open(const Cards& cardList) {
        if (!StoreFixture::open(cardList))
            return false;
        make(dir.path());
        return true;
    }
    void make(const QString& programDir) {
        paths = ProgramPaths::fromProgramDir(programDir);
        cards = std::make_unique<CardCommands>(*store, screen, settings);
        exports = std::make_unique<ExportCommands>(*store, screen, *cards, settings, paths, QString());
    }
    void search(const QString& text) {
        screen.search = text;
        SearchCommands(*store, screen).search();
    }
    void confirms(const QString& text) {
        screen.onLineInput = [text](LineInputExchange& e) {
            e.text = text;
            e.confirmed = true;
        };
    }
    QString data(const QString& name) const { return paths.dataDir + u"/"_qs + name; }
    QStringList exported() const {
        return QDir(paths.dataDir).entryList({u"md_*"_qs, u"cards*"_qs}, QDir::Files, QDir::Name);
    }
};
} // namespace

class TestShareExports : public QObject {
    Q_OBJECT
private slots:
    void listedMarkdownOnePagePerSource();
    void listedMarkdownOfASearchResult();
    void markdownOfOneSource_data();
    void markdownOfOneSource();
    void csvOfTheListedCards_data();
    void csvOfTheListedCards();
    void failedWriteShowsTheError_data();
    void failedWriteShowsTheError();
    void unreadableCardsWriteNothing_data();
    void unreadableCardsWriteNothing();
    void markdownRendersAsWritten_data();
    void markdownRendersAsWritten();
    void csvRoundTripsThroughTheImport_data();
    void csvRoundTripsThroughTheImport();
    void overLongSourcesGetCappedNames();
    void failedPageLeavesTheOthers();
};

// Every listed card lands on its source's page, in idx order; the sources that clean to one name get
// two files, the empty source a page of its own, and the message counts cards and pages.
void TestShareExports::listedMarkdownOnePagePerSource() {
    Fixture f;
    QVERIFY(f.open(SomeCards));
    f.store->displaySet().contents().setCurrentRow(2);
    f.exports->run(&MakeExport<ListedMarkdownExport>);
    // The list's selection stays where it was.
    QCOMPARE(f.store->displaySet().contents().currentRow(), 2);
    QCOMPARE(f.exported(), (QStringList{u"md_.md"_qs, u"md_ab.md"_qs, u"md_ab_2.md"_qs,
                                        u"md_고린도전서.md"_qs, u"md_토지(박경리).md"_qs}));
    QCOMPARE(readAll(f.data(u"md_고린도전서.md"_qs)),
             page(u"고린도전서"_qs, {SomeCards[0].first, SomeCards[2].first}));
    QCOMPARE(readAll(f.data(u"md_토지(박경리).md"_qs)),
             page(u"토지 (박경리)"_qs, {SomeCards[1].first, SomeCards[6].first}));
    QCOMPARE(readAll(f.data(u"md_ab.md"_qs)), page(u"a b"_qs, {SomeCards[3].first}));
    QCOMPARE(readAll(f.data(u"md_ab_2.md"_qs)), page(u"ab"_qs, {SomeCards[4].first}));
    QCOMPARE(readAll(f.data(u"md_.md"_qs)), page(QString(), {SomeCards[5].first}));
    QCOMPARE(f.screen.log,
             QStringList{u"message:"_qs + ListedMarkdownExport::SavedMessage(f.paths.dataDir, 7, 5)});
    // A line break inside a quotation and a mark at a line start, byte for byte.
    QVERIFY(readAll(f.data(u"md_토지(박경리).md"_qs))
                .contains(u"> 첫 줄\\\r\n> \\# 둘째 줄\r\n\r\n> \\> 인용 속 인용\r\n"_qs.toUtf8()));
}

// Only the cards the list shows are taken; with none found no page is written.
void TestShareExports::listedMarkdownOfASearchResult() {
    Fixture f;
    QVERIFY(f.open(SomeCards));
    f.search(u"줄"_qs);
    f.exports->run(&MakeExport<ListedMarkdownExport>);
    QCOMPARE(f.exported(), QStringList{u"md_토지(박경리).md"_qs});
    QCOMPARE(readAll(f.data(u"md_토지(박경리).md"_qs)), page(u"토지 (박경리)"_qs, {SomeCards[1].first}));

    f.search(u"없는 말"_qs);
    f.screen.log.clear();
    f.exports->run(&MakeExport<ListedMarkdownExport>);
    QCOMPARE(f.screen.log,
             QStringList{u"message:"_qs + ListedMarkdownExport::SavedMessage(f.paths.dataDir, 0, 0)});
}

void TestShareExports::markdownOfOneSource_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QList<int>>("rows");
    QTest::newRow("two cards") << u"토지 (박경리)"_qs << u"md_토지(박경리).md"_qs << QList<int>{1, 6};
    QTest::newRow("letter case counts") << u"AB"_qs << u"md_AB.md"_qs << QList<int>{};
    QTest::newRow("slash stays in data") << u"../x"_qs << u"md_.._x.md"_qs << QList<int>{};
}

void TestShareExports::markdownOfOneSource() {
    QFETCH(QString, source);
    QFETCH(QString, file);
    QFETCH(QList<int>, rows);
    Fixture f;
    QVERIFY(f.open(SomeCards));
    f.search(u"사랑"_qs); // the list's search does not narrow a source's page
    f.confirms(source);
    f.screen.log.clear();
    f.exports->run(&MakeExport<SourceMarkdownExport>);
    QStringList citations;
    for (int row : rows)
        citations << SomeCards[row].first;
    QCOMPARE(f.exported(), QStringList{file});
    QCOMPARE(readAll(f.data(file)), page(source, citations));
    QCOMPARE(f.screen.entries(u"message:"_qs),
             QStringList{SourceMarkdownExport::SavedMessage(f.data(file), int(rows.size()))});
}

// The table of the listed cards, named by the search that listed them.
void TestShareExports::csvOfTheListedCards_data() {
    QTest::addColumn<QString>("searched");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QList<int>>("rows");
    QTest::newRow("all cards") << QString() << u"cards.csv"_qs << QList<int>{0, 1, 2, 3, 4, 5, 6};
    QTest::newRow("search result") << u"출처"_qs << u"cards_출처.csv"_qs << QList<int>{3, 4, 5};
    QTest::newRow("nothing found") << u"없는 말?"_qs << u"cards_없는말_.csv"_qs << QList<int>{};
}

void TestShareExports::csvOfTheListedCards() {
    QFETCH(QString, searched);
    QFETCH(QString, file);
    QFETCH(QList<int>, rows);
    Fixture f;
    QVERIFY(f.open(SomeCards));
    if (!searched.isEmpty())
        f.search(searched);
    const int selected = rows.isEmpty() ? -1 : 0;
    f.store->displaySet().contents().setCurrentRow(selected);
    f.screen.log.clear();
    f.exports->run(&MakeExport<ListedCsvExport>);
    QCOMPARE(f.store->displaySet().contents().currentRow(), selected);
    QCOMPARE(f.exported(), QStringList{file});
    QCOMPARE(readAll(f.data(file)), table(SomeCards, rows));
    QCOMPARE(f.screen.log,
             QStringList{u"message:"_qs + ListedCsvExport::SavedMessage(f.data(file), int(rows.size()))});
}

// A data folder that is a file: the error box names the file, no message follows.
void TestShareExports::failedWriteShowsTheError_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("listed markdown") << u"listed markdown"_qs;
    QTest::newRow("source markdown") << u"source markdown"_qs;
    QTest::newRow("csv") << u"csv"_qs;
}

void TestShareExports::failedWriteShowsTheError() {
    QFETCH(QString, command);
    Fixture f;
    QVERIFY(f.open(SomeCards));
    QTemporaryDir plain;
    QVERIFY(WriteFileAtomically(plain.filePath(u"data"_qs), "a file where the folder should be").ok);
    f.make(plain.path());
    f.confirms(u"고린도전서"_qs);
    f.screen.log.clear();
    if (command == u"listed markdown"_qs)
        f.exports->run(&MakeExport<ListedMarkdownExport>);
    else if (command == u"source markdown"_qs)
        f.exports->run(&MakeExport<SourceMarkdownExport>);
    else
        f.exports->run(&MakeExport<ListedCsvExport>);
    const QStringList errors = f.screen.entries(u"error:"_qs);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains(plain.path() + u"/data/"_qs), qPrintable(errors[0]));
    QVERIFY(f.screen.entries(u"message:"_qs).isEmpty());
}

// The table went away behind the program's back: the engine's reason, and no file.
void TestShareExports::unreadableCardsWriteNothing_data() {
    failedWriteShowsTheError_data();
}

void TestShareExports::unreadableCardsWriteNothing() {
    QFETCH(QString, command);
    Fixture f;
    QVERIFY(f.open(SomeCards));
    f.search(u"줄"_qs);
    f.confirms(u"고린도전서"_qs);
    QVERIFY(ExecuteOn(f.file, "ALTER TABLE contents RENAME TO gone"));
    f.screen.log.clear();
    if (command == u"listed markdown"_qs)
        f.exports->run(&MakeExport<ListedMarkdownExport>);
    else if (command == u"source markdown"_qs)
        f.exports->run(&MakeExport<SourceMarkdownExport>);
    else
        f.exports->run(&MakeExport<ListedCsvExport>);
    const QStringList errors = f.screen.entries(u"error:"_qs);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains(u"contents"_qs), qPrintable(errors[0]));
    QCOMPARE(f.exported(), QStringList{});
}

// Quotations and sources are text: through a CommonMark renderer that lets HTML through, a page shows
// nothing but its heading and its block quotes, and each shows its text as written, line by line.
void TestShareExports::markdownRendersAsWritten_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("citations");
    QTest::addColumn<QString>("heading");
    QTest::newRow("plain lines") << u"고린도전서"_qs << QStringList{u"사랑은 오래 참고\n사랑은 온유하며"_qs}
                                 << u"고린도전서"_qs;
    QTest::newRow("script in the heading, html in the quotations")
        << u"<script>alert(1)</script> (저자)"_qs
        << QStringList{u"<img src=x onerror=alert(1)>"_qs, u"<div onclick=x>\n블록\n</div>"_qs,
                       u"<!-- 주석 --> <?php x ?> <![CDATA[x]]> </p>"_qs}
        << u"<script>alert(1)</script> (저자)"_qs;
    QTest::newRow("links and images")
        << u"[책](javascript:alert(1))"_qs
        << QStringList{u"[x](javascript:alert(1)) ![그림](javascript:alert(1))"_qs,
                       u"<http://evil.example> <a@b.c> <javascript:alert(1)>"_qs,
                       u"[참조]\n\n[참조]: javascript:alert(1)"_qs, u"[참조][]\n[참조]: /x"_qs}
        << u"[책](javascript:alert(1))"_qs;
    QTest::newRow("references") << u"&amp; (&lt;저자&gt;)"_qs
                                << QStringList{u"&lt;script&gt; &amp; &#60; &copy; &#x3C; &"_qs}
                                << u"&amp; (&lt;저자&gt;)"_qs;
    QTest::newRow("emphasis, code and the extensions' marks")
        << u"*책* _제목_"_qs
        << QStringList{u"*기울임* **굵게** _a_ __b__ `코드` ``x`` ~~취소~~ $x$ | a | b |"_qs}
        << u"*책* _제목_"_qs;
    QTest::newRow("marks at line starts")
        << u"# 해시 ## (저자 #)"_qs
        << QStringList{u"- 목록\n+ 목록\n* 목록\n1. 번호\n2) 번호\n# 제목\n## 제목\n> 인용\n---\n***\n___\n"
                       u"===\n```\n~~~\n| a | b |\n|---|---|\n- [ ] 할 일"_qs,
                       u"제목처럼\n---"_qs, u"제목\n==="_qs, u"-\n+\n1."_qs}
        << u"# 해시 ## (저자 #)"_qs;
    QTest::newRow("spaces and tabs")
        << u"  앞뒤 공백  "_qs
        << QStringList{u"    들여쓴 코드\n\t탭\n  앞 공백\n뒤 공백  \n끝 공백   "_qs, u"a\tb  c"_qs}
        << u"앞뒤 공백"_qs;
    QTest::newRow("backslashes") << u"a\\b"_qs << QStringList{u"역슬래시 끝\\\n\\*별\\* \\\\ \\"_qs, u"\\"_qs}
                                 << u"a\\b"_qs;
    QTest::newRow("empty lines") << u"토지"_qs
                                 << QStringList{u"첫 줄\r\n둘째 줄\r\n\r\n\r\n셋째 문단"_qs, u"\n앞 빈 줄"_qs}
                                 << u"토지"_qs;
    QTest::newRow("line break in the source")
        << u"첫 줄\r\n둘째 줄"_qs << QStringList{u"a"_qs} << u"첫 줄 둘째 줄"_qs;
}

void TestShareExports::markdownRendersAsWritten() {
    QFETCH(QString, source);
    QFETCH(QStringList, citations);
    QFETCH(QString, heading);
    Cards cards;
    for (const QString& citation : citations)
        cards.append({citation, source});
    Fixture f;
    QVERIFY(f.open(cards));
    f.exports->run(&MakeExport<ListedMarkdownExport>);
    QCOMPARE(f.screen.entries(u"error:"_qs), QStringList{});
    const QStringList files = f.exported();
    QCOMPARE(files.size(), 1);
    QString error;
    const QString html = RenderWithCmark(readAll(f.data(files[0])), error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    RenderedPage page;
    QString why;
    QVERIFY2(ReadRenderedPage(html, page, why), qPrintable(why));
    QCOMPARE(page.heading, heading);
    QStringList written;
    for (QString citation : citations)
        written << citation.replace(u"\r\n"_qs, u"\n"_qs);
    QCOMPARE(page.quotes, written);
}

// Every start a spreadsheet takes for a formula goes out behind a "'", and the program's own CSV import
// gives every text back as it was stored, apart from the trimming and NFC that every import applies.
void TestShareExports::csvRoundTripsThroughTheImport_data() {
    QTest::addColumn<QString>("citation");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("importedCitation");
    QTest::addColumn<QString>("importedSource");
    QTest::newRow("plain") << u"사랑은 오래 참고"_qs << u"토지 (박경리)"_qs << u"사랑은 오래 참고"_qs
                           << u"토지 (박경리)"_qs;
    QTest::newRow("=") << u"=1+1"_qs << u"=책 (=저자)"_qs << u"=1+1"_qs << u"=책 (=저자)"_qs;
    QTest::newRow("hyperlink") << u"=HYPERLINK(\"http://evil.example\",\"클릭\")"_qs
                               << u"=HYPERLINK(\"http://evil.example\",\"책\")"_qs
                               << u"=HYPERLINK(\"http://evil.example\",\"클릭\")"_qs
                               << u"=HYPERLINK(\"http://evil.example\",\"책\")"_qs;
    QTest::newRow("+") << u"+82 10"_qs << u"+책 (+저자)"_qs << u"+82 10"_qs << u"+책 (+저자)"_qs;
    QTest::newRow("-") << u"-2+3"_qs << u"-책 (-저자)"_qs << u"-2+3"_qs << u"-책 (-저자)"_qs;
    QTest::newRow("@") << u"@SUM(A1:A9)"_qs << u"@책 (@저자)"_qs << u"@SUM(A1:A9)"_qs << u"@책 (@저자)"_qs;
    QTest::newRow("tab, trimmed on import")
        << u"\t=1+1"_qs << u"책 (\t=저자)"_qs << u"=1+1"_qs << u"책 (=저자)"_qs;
    QTest::newRow("CR, trimmed on import")
        << u"\r=1+1\r\n둘째 줄"_qs << u"책"_qs << u"=1+1\n둘째 줄"_qs << u"책"_qs;
    QTest::newRow("runs of '") << u"'=1+1"_qs << u"''+책 ('''-저자)"_qs << u"'=1+1"_qs
                               << u"''+책 ('''-저자)"_qs;
    QTest::newRow("' before a tab") << u"''\t@x"_qs << u"'@책"_qs << u"''\t@x"_qs << u"'@책"_qs;
    QTest::newRow("'tis") << u"'tis the season"_qs << u"'tis (Shakespeare)"_qs << u"'tis the season"_qs
                          << u"'tis (Shakespeare)"_qs;
    QTest::newRow("a lone '") << u"'"_qs << u"''"_qs << u"'"_qs << u"''"_qs;
    QTest::newRow("decomposed Hangul, composed on import")
        << u"-\u1100\u1161"_qs << u"=\u1100\u1161"_qs << u"-가"_qs << u"=가"_qs;
}

void TestShareExports::csvRoundTripsThroughTheImport() {
    QFETCH(QString, citation);
    QFETCH(QString, source);
    QFETCH(QString, importedCitation);
    QFETCH(QString, importedSource);
    Fixture f;
    QVERIFY(f.open({{citation, source}}));
    f.exports->run(&MakeExport<ListedCsvExport>);
    const QString path = f.data(u"cards.csv"_qs);
    QCOMPARE(f.screen.entries(u"message:"_qs), QStringList{ListedCsvExport::SavedMessage(path, 1)});
    const QByteArray bytes = readAll(path);

    // No cell of the file begins with a formula start.
    QList<QStringList> records;
    CsvReader reader(bytes);
    for (CsvRecord record; reader.next(record);)
        records << record.fields;
    QCOMPARE(records.size(), 2);
    for (const QString& cell : records[1]) {
        const bool formula = !cell.isEmpty() && QStringView(u"=+-@\t\r").contains(cell[0]);
        QVERIFY2(!formula, qPrintable(cell));
    }

    // The reader gives the texts back.
    const HighlightReadResult read = ReadHighlightCsv(bytes);
    QVERIFY2(read.ok, qPrintable(read.errorText));
    QCOMPARE(read.entries.size(), 1);
    QCOMPARE(read.entries[0].card.citation, importedCitation);
    QCOMPARE(read.entries[0].card.source, importedSource);

    // And "CSV 가져오기" stores them, into another collection.
    StoreFixture target;
    QVERIFY(target.open());
    const ProgramPaths targetPaths = ProgramPaths::fromProgramDir(target.dir.path());
    FakeScreen screen;
    HighlightImportCommand import(*target.store, screen, targetPaths);
    screen.onOpenFileName = [&path](const QString&, const QString&) { return path; };
    screen.onHighlightImport = [](HighlightImportExchange& exchange) {
        for (HighlightImportRow& row : exchange.rows)
            row.checked = true;
        exchange.confirmed = true;
    };
    import.run(HighlightCsvReader);
    QCOMPARE(screen.entries(u"error:"_qs), QStringList{});
    QCOMPARE(ReadCards(target.file), (Cards{{importedCitation, importedSource}}));
}

// A source too long for a file name gets a name cut at a whole character; two such sources that agree
// where they are cut get two files; the pages after them are written as well.
void TestShareExports::overLongSourcesGetCappedNames() {
    const QString ga = u"가"_qs;
    const QString longSource = ga.repeated(100);
    const QString otherLongSource = ga.repeated(100) + u"나"_qs;
    Fixture f;
    QVERIFY(f.open({{u"앞"_qs, u"앞 출처"_qs},
                    {u"긴 출처의 인용"_qs, longSource},
                    {u"또 긴 출처의 인용"_qs, otherLongSource},
                    {u"끝"_qs, u"끝 출처"_qs}}));
    f.exports->run(&MakeExport<ListedMarkdownExport>);
    const QString capped = u"md_"_qs + ga.repeated(80) + u".md"_qs;
    const QString cappedTwin = u"md_"_qs + ga.repeated(80) + u"_2.md"_qs;
    QCOMPARE(f.screen.log,
             QStringList{u"message:"_qs + ListedMarkdownExport::SavedMessage(f.paths.dataDir, 4, 4)});
    QCOMPARE(f.exported(), (QStringList{capped, cappedTwin, u"md_끝출처.md"_qs, u"md_앞출처.md"_qs}));
    QCOMPARE(readAll(f.data(capped)), page(longSource, {u"긴 출처의 인용"_qs}));
    QCOMPARE(readAll(f.data(cappedTwin)), page(otherLongSource, {u"또 긴 출처의 인용"_qs}));
    QCOMPARE(readAll(f.data(u"md_끝출처.md"_qs)), page(u"끝 출처"_qs, {u"끝"_qs}));

    // One source's page, and the table named by a long search.
    f.screen.log.clear();
    f.confirms(longSource);
    f.exports->run(&MakeExport<SourceMarkdownExport>);
    QCOMPARE(f.screen.entries(u"message:"_qs),
             QStringList{SourceMarkdownExport::SavedMessage(f.data(capped), 1)});
    f.search(ga.repeated(100));
    f.screen.log.clear();
    f.exports->run(&MakeExport<ListedCsvExport>);
    const QString table = u"cards_"_qs + ga.repeated(79) + u".csv"_qs;
    QCOMPARE(f.screen.log, QStringList{u"message:"_qs + ListedCsvExport::SavedMessage(f.data(table), 2)});
    QVERIFY(QFile::exists(f.data(table)));
}

// A page that cannot be written does not stop the run: every other page is written, and one box at
// the end names each file that failed with the system's reason.
void TestShareExports::failedPageLeavesTheOthers() {
    Fixture f;
    QVERIFY(f.open(SomeCards));
    // A folder where a page should go: refused even to root.
    QVERIFY(QDir().mkpath(f.data(u"md_고린도전서.md"_qs)));
    QVERIFY(QDir().mkpath(f.data(u"md_ab_2.md"_qs)));
    f.exports->run(&MakeExport<ListedMarkdownExport>);
    QCOMPARE(f.exported(), (QStringList{u"md_.md"_qs, u"md_ab.md"_qs, u"md_토지(박경리).md"_qs}));
    QCOMPARE(readAll(f.data(u"md_토지(박경리).md"_qs)),
             page(u"토지 (박경리)"_qs, {SomeCards[1].first, SomeCards[6].first}));
    QCOMPARE(readAll(f.data(u"md_ab.md"_qs)), page(u"a b"_qs, {SomeCards[3].first}));
    QCOMPARE(readAll(f.data(u"md_.md"_qs)), page(QString(), {SomeCards[5].first}));
    QVERIFY(f.screen.entries(u"message:"_qs).isEmpty());
    const QStringList errors = f.screen.entries(u"error:"_qs);
    QCOMPARE(errors.size(), 1);
    // Each failed file on a line of its own, with its reason, then what was saved.
    const QStringList lines = errors[0].split(u'\r');
    QCOMPARE(lines.size(), 7);
    // The writer's sentence names the file, and the system's reason follows on the next line.
    QVERIFY2(lines[1].contains(u": "_qs + f.data(u"md_고린도전서.md"_qs) + u'\n'), qPrintable(lines[1]));
    QVERIFY2(lines[2].contains(u": "_qs + f.data(u"md_ab_2.md"_qs) + u'\n'), qPrintable(lines[2]));
    for (const QString& line : {lines[1], lines[2]})
        QVERIFY2(!line.section(u'\n', 1).isEmpty(), qPrintable(line));
    QCOMPARE(errors[0], ListedMarkdownExport::FailedMessage({lines[1], lines[2]}, f.paths.dataDir, 4, 3));
    QVERIFY(errors[0].endsWith(ListedMarkdownExport::SavedMessage(f.paths.dataDir, 4, 3)));
}

QTEST_GUILESS_MAIN(TestShareExports)
#include "test_shareexports.moc"
