/*
 * Checks that KOReader highlights come out as the same kind of entries from a Lua sidecar, a JSON
 * export or a Markdown export. Each reader takes raw bytes and returns a HighlightReadResult, and
 * Describe flattens its entries to one text each, so a single comparison covers their content and
 * their order. Qt Test calls a function ending in _data first, then runs the function of the same
 * name without that ending once per row. The last test has no expected texts and holds the readers
 * only to rules that fit any input.
 */
#include "import/KOReaderFixtures.h"
#include "import/KOReaderHighlights.h"

#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTest>

using namespace quotarium;
using namespace Qt::StringLiterals;

namespace {

// The note is added only when there is one, but an empty location keeps its place and shows as two
// bars in a row: "highlight|B (X, Y)||b". Warnings and the error text are left out, so a test that
// cares about them must check them itself.
QStringList Describe(const HighlightReadResult& result) {
    QStringList out;
    for (const HighlightEntry& e : result.entries)
        out << (e.kind == HighlightEntry::Kind::Note ? QStringLiteral("note|")
                                                     : QStringLiteral("highlight|")) +
                   e.card.source + QLatin1Char('|') + e.location + QLatin1Char('|') + e.card.citation +
                   (e.note.isEmpty() ? QString() : QStringLiteral("|note: ") + e.note);
    return out;
}

// The Korean in the literals is UTF-8 bytes, so it has to be decoded as UTF-8 before it can equal
// what the readers return.
QStringList Lines(std::initializer_list<const char*> texts) {
    QStringList out;
    for (const char* text : texts)
        out << QString::fromUtf8(text);
    return out;
}

} // namespace

// Qt Test finds the tests through the private slots and pairs them by name, so renaming one half
// of a pair without the other leaves the test without its rows.
class TestKOReaderHighlights : public QObject {
    Q_OBJECT

private slots:
    void sidecar_data() {
        // The columns must be added before the first row, each row must fill them in this order,
        // and QFETCH must ask for the same names and types.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("fallbackTitle");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("annotations with escapes, notes, a bookmark with and without a note")
            << Sidecar << QStringLiteral("book")
            << Lines({"highlight|책 제목 (김 작가, 이 작가)|p. 12|사랑은 오래 참고\n사랑은 온유하며",
                      "highlight|책 제목 (김 작가, 이 작가)|p. 30|He said \"no\" — twice|note: 다시 읽을 것",
                      "note|책 제목 (김 작가, 이 작가)|p. 31|a note on a bookmark",
                      "note|책 제목 (김 작가, 이 작가)|p. 33|a note without highlighted text"});
        // Two highlights share page 7 and both must stay: the page number orders entries but does
        // not identify them.
        QTest::newRow("older highlight table, pages in order, title from the statistics")
            << OldSidecar << QStringLiteral("book")
            << Lines({"highlight|Old Book|p. 7|first", "highlight|Old Book|p. 7|first again",
                      "highlight|Old Book|p. 40|second"});
        QTest::newRow("older layout of a reflowed book: by page, then by place in the page")
            << OldEpubSidecar << QStringLiteral("book")
            << Lines({"highlight|Alice (Lewis Carroll)|p. 1|one", "highlight|Alice (Lewis Carroll)|p. 2|two",
                      "highlight|Alice (Lewis Carroll)|p. 3|three, at its start",
                      "highlight|Alice (Lewis Carroll)|p. 3|three, further into the paragraph",
                      "highlight|Alice (Lewis Carroll)|p. 4|four, made first",
                      "highlight|Alice (Lewis Carroll)|p. 4|four, made last",
                      "highlight|Alice (Lewis Carroll)|p. 5|five, earlier in the page",
                      "highlight|Alice (Lewis Carroll)|p. 5|five, later in the page"});
        // Page 9 comes before page 10, so pages are compared as numbers; compared as text, "10"
        // would sort before "9". Within page 9 the position decides, and a selection made
        // backwards is still placed by where its text starts.
        QTest::newRow("older layout of a fixed page: top to bottom, left to right, from a selection's start")
            << OldPdfSidecar << QStringLiteral("book")
            << Lines({"highlight|Paper|p. 9|top, selected backwards", "highlight|Paper|p. 9|middle, left",
                      "highlight|Paper|p. 9|middle, right", "highlight|Paper|p. 9|low",
                      "highlight|Paper|p. 10|p10"});
        // KOReader makes its list of the older layout only when a file has none.
        QTest::newRow("an annotations list and the older layout: the list alone")
            << QByteArray("return { annotations = { { drawer = 'x', text = 'new', pageno = 1 } },"
                          " highlight = { [1] = { { text = 'old' } } } }")
            << QStringLiteral("b") << Lines({"highlight|b|p. 1|new"});
        // The entry with key 2 is written first and both are on page 9, so neither the written
        // order nor the page can give the expected result. Only the keys can.
        QTest::newRow("annotations in the order of their numbers")
            << QByteArray("return { annotations = { [2] = { drawer = 'x', text = 'second', pageno = 9 },"
                          " [1] = { drawer = 'x', text = 'first', pageno = 9 } } }")
            << QStringLiteral("b") << Lines({"highlight|b|p. 9|first", "highlight|b|p. 9|second"});
        QTest::newRow("infinite, undefined and hexadecimal numbers elsewhere in the file")
            << OddNumbersSidecar << QStringLiteral("b") << Lines({"highlight|Numbers|p. 16|still here"});
        QTest::newRow("keys written twice: the last value")
            << RepeatedKeysSidecar << QStringLiteral("b") << Lines({"highlight|New Title|p. 1|edited"});
        // Without a title in the file, the second argument of the reader becomes the source of the
        // card.
        QTest::newRow("no title: the book's file name")
            << QByteArray("return { annotations = { { drawer = 'x', text = 't', pageno = 2 } } }")
            << QStringLiteral("Some Book") << Lines({"highlight|Some Book|p. 2|t"});
        // A backslash before CR LF stands for one line feed in the text, so no carriage return may
        // reach the citation. The entry has no pageno, which leaves its location empty.
        QTest::newRow("BOM and CR LF") << QByteArray("\xEF\xBB\xBFreturn {\r\n annotations = {\r\n { drawer "
                                                     "= 'x', text = \"a\\\r\nb\" }\r\n }\r\n}")
                                       << QStringLiteral("B") << Lines({"highlight|B||a\nb"});
    }
    void sidecar() {
        QFETCH(QByteArray, file);
        QFETCH(QString, fallbackTitle);
        QFETCH(QStringList, expected);
        const HighlightReadResult result = ReadKOReaderSidecar(file, fallbackTitle);
        // The read is checked before its entries, so a refused file reports the reader's own
        // message instead of a difference between two lists.
        QVERIFY2(result.ok, qPrintable(result.errorText));
        QCOMPARE(Describe(result), expected);
    }

    // Three different refusals: text that is not a Lua literal, a readable table that holds no
    // highlights, and a readable literal that is not a table.
    void sidecarErrors_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("error");
        QTest::newRow("code") << QByteArray("return dofile('x')")
                              << QStringLiteral("Lua 표를 읽을 수 없습니다");
        QTest::newRow("no highlights") << QByteArray("return { doc_props = { title = 'x' } }")
                                       << QStringLiteral("가져올 하이라이트가 없습니다");
        QTest::newRow("not a table") << QByteArray("return 'text'") << QStringLiteral("표가 없습니다");
    }
    void sidecarErrors() {
        QFETCH(QByteArray, file);
        QFETCH(QString, error);
        const HighlightReadResult result = ReadKOReaderSidecar(file, QStringLiteral("b"));
        QVERIFY(!result.ok);
        // Only a part of the message is compared, so the reader may add details around it without
        // breaking the rows.
        QVERIFY2(result.errorText.contains(error), qPrintable(result.errorText));
    }

    // The name needs the book's extension between "metadata." and ".lua", and nothing may follow
    // ".lua". So "metadata.lua" fails for lack of the middle part, and "metadata.epub.lua.old" for
    // its ending.
    void sidecarNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("sidecar");
        QTest::newRow("epub") << QStringLiteral("metadata.epub.lua") << true;
        QTest::newRow("pdf") << QStringLiteral("metadata.pdf.lua") << true;
        QTest::newRow("backup") << QStringLiteral("metadata.epub.lua.old") << false;
        QTest::newRow("bare") << QStringLiteral("metadata.lua") << false;
        QTest::newRow("other") << QStringLiteral("settings.lua") << false;
    }
    void sidecarNames() {
        QFETCH(QString, name);
        QFETCH(bool, sidecar);
        QCOMPARE(IsKOReaderSidecarName(name), sidecar);
    }

    void json_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("one book") << OneBookJson
                                  << Lines({"highlight|책 (저자)|p. 12|첫 문장",
                                            "highlight|책 (저자)|p. 13|둘째|note: 메모",
                                            "note|책 (저자)|p. 14|a note alone"});
        // A page is kept as text, so "iv" gives "p. iv". Several authors are joined with commas
        // inside the brackets, and a book without an author gets no brackets at all.
        QTest::newRow("several documents, no author")
            << DocumentsJson << Lines({"highlight|A|p. iv|a", "highlight|B (X, Y)||b"});
    }
    void json() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, expected);
        const HighlightReadResult result = ReadKOReaderJson(file);
        QVERIFY2(result.ok, qPrintable(result.errorText));
        QCOMPARE(Describe(result), expected);
    }

    // A lone surrogate is what the store keeps of it (U+FFFD) from the start, and the user is told.
    void jsonLoneSurrogates() {
        const HighlightReadResult result = ReadKOReaderJson(LoneSurrogatesJson);
        QVERIFY2(result.ok, qPrintable(result.errorText));
        // The emoji is a proper surrogate pair and must come through whole; only the halves
        // without a partner are replaced.
        QCOMPARE(Describe(result),
                 QStringList{QString::fromUtf8("highlight|책\uFFFD|p. \uFFFD|a\uFFFDb😀|note: \uFFFD")});
        // A text equals itself after a trip through UTF-8 only if it holds no lone surrogate. The
        // stateless flag keeps the encoder from holding back a half at the end of one text for the
        // next call.
        QStringEncoder toStore(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
        for (const QString& text :
             {result.entries[0].card.citation, result.entries[0].card.source, result.entries[0].note})
            QCOMPARE(QString::fromUtf8(QByteArray(toStore.encode(text))), text);
        // One warning covers the whole file and gives the number of replacements. Here that is
        // four: one each in the title, the page, the text and the note. The size is checked first
        // because the next line reads element 0.
        QCOMPARE(result.warnings.size(), 1);
        QVERIFY2(result.warnings[0].contains(u"4개"_s), qPrintable(result.warnings[0]));
        // The other half of the rule: a file where nothing was replaced must not warn.
        QVERIFY(ReadKOReaderJson(OneBookJson).warnings.isEmpty());
    }

    void markdown_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("as the exporter writes it: marks, a link back, the closing line")
            << ExportedMarkdown
            << Lines({"highlight|책 제목 (김 작가, 이 작가)|p. 22|사랑은 오래 참고",
                      "highlight|책 제목 (김 작가, 이 작가)|p. 23|밑줄 친\n두 줄|note: 메모",
                      "highlight|책 제목 (김 작가, 이 작가)|p. 30|지운 줄",
                      "highlight|책 제목 (김 작가, 이 작가)|p. 31|굵은 기울임",
                      "highlight|책 제목 (김 작가, 이 작가)|p. 32|마지막"});
        // The line "---" parts the text from the note, so the closing line ends up below the note
        // here and must not become part of it.
        QTest::newRow("the closing line after a note")
            << QByteArray(
                   "# T\n### Page 4 @ d\ntext\n\n---\nmy note\n\n_Generated at: 2024-01-01 10:00:00_\n")
            << Lines({"highlight|T|p. 4|text|note: my note"});
        // Here the closing line follows the text directly and the input ends without a line break.
        // It must be dropped all the same, and the ++ marks around the text with it.
        QTest::newRow("the closing line of a shared text")
            << QByteArray("# T\n### Page 4 @ d\n++under++\n\n_Generated at: 2024-01-01 10:00:00_")
            << Lines({"highlight|T|p. 4|under"});
        // The location is what stands before the @ sign. "Page 4" is shortened to "p. 4", while a
        // heading of another form is kept as it is.
        QTest::newRow("a heading without a page")
            << QByteArray("# T\n### Chapter end @ d\ntext\n") << Lines({"highlight|T|Chapter end|text"});
        // A new top heading starts a new book and must clear the author: "Other" has none and may
        // not inherit the one before it. Chapter headings and the line about the export leave no
        // trace, while a line break inside a highlight stays.
        QTest::newRow("two books, chapters, emphasis and a note")
            << QByteArray("# 책 제목\n##### 김 작가\n\nExported from KOReader\n\n## 1장\n"
                          "### Page 12 @ 05 March 2024 09:14:03 PM\n**사랑은 오래 참고**\n\n"
                          "### Page 13 @ 05 March 2024 09:15:00 PM\n두 줄의\n하이라이트\n\n---\n내 메모\n\n"
                          "# Other\n\n## Ch\n### Page 2 @ x\n==marked==\n")
            << Lines({"highlight|책 제목 (김 작가)|p. 12|사랑은 오래 참고",
                      "highlight|책 제목 (김 작가)|p. 13|두 줄의\n하이라이트|note: 내 메모",
                      "highlight|Other|p. 2|marked"});
        // A carriage return left at the end of a line would show up in the title, the author or
        // the text, or hide the closing underline tag.
        QTest::newRow("CR LF and underlines")
            << QByteArray("# T\r\n##### A\r\n### Page 1 @ d\r\n<u>under</u>\r\n")
            << Lines({"highlight|T (A)|p. 1|under"});
    }
    void markdown() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, expected);
        const HighlightReadResult result = ReadKOReaderMarkdown(file);
        QVERIFY2(result.ok, qPrintable(result.errorText));
        QCOMPARE(Describe(result), expected);
    }

    void exportErrors() {
        // The input stops inside the array, so this is a syntax error; the next one is valid JSON
        // with nothing in it. The two must give different messages.
        const HighlightReadResult broken = ReadKOReaderJson(QByteArray("{\"title\": \"x\", \"entries\": ["));
        QVERIFY(!broken.ok);
        QVERIFY2(broken.errorText.startsWith(QStringLiteral("JSON 파일을 읽을 수 없습니다")),
                 qPrintable(broken.errorText));
        const HighlightReadResult empty = ReadKOReaderJson(QByteArray("{\"title\": \"x\", \"entries\": []}"));
        QVERIFY(!empty.ok);
        QVERIFY(empty.errorText.contains(QStringLiteral("가져올 하이라이트가 없습니다")));
        // A title alone is not enough: without a page heading the prose below it is not taken for
        // a highlight.
        const HighlightReadResult prose = ReadKOReaderMarkdown(QByteArray("# Title\njust prose\n"));
        QVERIFY(!prose.ok);
        QVERIFY(prose.errorText.contains(QStringLiteral("Markdown")));
    }

    // Random and truncated input to the three readers: an answer each time, an error that says why.
    void randomAndTruncatedInput() {
        const QList<QByteArray> goods{Sidecar,
                                      OldSidecar,
                                      OldEpubSidecar,
                                      OldPdfSidecar,
                                      ShortJson,
                                      ExportedMarkdown,
                                      QByteArray("# T\n##### A\n## C\n### Page 1 @ d\n**x**\n---\nnote\n")};
        QList<QByteArray> inputs;
        // Each sample is cut at every length from empty to whole, so a reader meets the end of its
        // input at each possible byte.
        for (const QByteArray& good : goods)
            for (qsizetype n = 0; n <= good.size(); ++n)
                inputs << good.left(n);
        // The fixed seed gives the same bytes on each run, so a failure can be repeated.
        QRandomGenerator random(7);
        for (int i = 0; i < 1000; ++i) {
            QByteArray bytes(random.bounded(1, 300), Qt::Uninitialized);
            // The characters are mostly the marks of the three formats, so the input gets further
            // into the readers than plain noise would. The bound must equal the 19 characters of
            // the literal; with 20 the terminating zero could be drawn too.
            for (char& c : bytes)
                c = "{}[]=,\"\\:#\n- *abc1@"[random.bounded(19)];
            inputs << bytes;
        }
        for (const QByteArray& input : inputs) {
            // Every input goes to all three readers, so each of them also gets the formats of the
            // other two.
            for (const HighlightReadResult& result : {ReadKOReaderSidecar(input, QStringLiteral("b")),
                                                      ReadKOReaderJson(input), ReadKOReaderMarkdown(input)}) {
                // Success and an error text exclude each other, and one of them must be there.
                QVERIFY(result.ok == result.errorText.isEmpty());
                // A read without entries counts as a failure, so a caller that sees ok can rely on
                // at least one entry.
                QVERIFY(result.ok == !result.entries.isEmpty());
            }
        }
    }
};

// The guiless main needs no display. The moc file is included below because the Q_OBJECT class is
// defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestKOReaderHighlights)
#include "test_koreaderhighlights.moc"
