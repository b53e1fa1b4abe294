#include "import/KOReaderFixtures.h"
#include "import/KOReaderHighlights.h"

#include <QRandomGenerator>
#include <QTest>

using namespace quotarium;

namespace {

QStringList Describe(const HighlightReadResult& result) {
    QStringList out;
    for (const HighlightEntry& e : result.entries)
        out << (e.kind == HighlightEntry::Kind::Note ? QStringLiteral("note|")
                                                     : QStringLiteral("highlight|")) +
                   e.source + QLatin1Char('|') + e.location + QLatin1Char('|') + e.citation +
                   (e.note.isEmpty() ? QString() : QStringLiteral("|note: ") + e.note);
    return out;
}

QStringList Lines(std::initializer_list<const char*> texts) {
    QStringList out;
    for (const char* text : texts)
        out << QString::fromUtf8(text);
    return out;
}

} // namespace

class TestKOReaderHighlights : public QObject {
    Q_OBJECT

private slots:
    void sidecar_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("fallbackTitle");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("annotations with escapes, notes, a bookmark with and without a note")
            << Sidecar << QStringLiteral("book")
            << Lines({"highlight|책 제목 (김 작가, 이 작가)|12|사랑은 오래 참고\n사랑은 온유하며",
                      "highlight|책 제목 (김 작가, 이 작가)|30|He said \"no\" — twice|note: 다시 읽을 것",
                      "note|책 제목 (김 작가, 이 작가)|31|a note on a bookmark",
                      "note|책 제목 (김 작가, 이 작가)|33|a note without highlighted text"});
        QTest::newRow("older highlight table, pages in order, title from the statistics")
            << OldSidecar << QStringLiteral("book")
            << Lines({"highlight|Old Book|7|first", "highlight|Old Book|7|first again",
                      "highlight|Old Book|40|second"});
        QTest::newRow("no title: the book's file name")
            << QByteArray("return { annotations = { { drawer = 'x', text = 't', pageno = 2 } } }")
            << QStringLiteral("Some Book") << Lines({"highlight|Some Book|2|t"});
        QTest::newRow("BOM and CR LF") << QByteArray("\xEF\xBB\xBFreturn {\r\n annotations = {\r\n { drawer "
                                                     "= 'x', text = \"a\\\r\nb\" }\r\n }\r\n}")
                                       << QStringLiteral("B") << Lines({"highlight|B||a\nb"});
    }
    void sidecar() {
        QFETCH(QByteArray, file);
        QFETCH(QString, fallbackTitle);
        QFETCH(QStringList, expected);
        const HighlightReadResult result = ReadKOReaderSidecar(file, fallbackTitle);
        QVERIFY2(result.ok, qPrintable(result.errorText));
        QCOMPARE(Describe(result), expected);
    }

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
        QVERIFY2(result.errorText.contains(error), qPrintable(result.errorText));
    }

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
                                  << Lines({"highlight|책 (저자)|12|첫 문장",
                                            "highlight|책 (저자)|13|둘째|note: 메모",
                                            "note|책 (저자)|14|a note alone"});
        QTest::newRow("several documents, no author")
            << DocumentsJson << Lines({"highlight|A|iv|a", "highlight|B (X, Y)||b"});
    }
    void json() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, expected);
        const HighlightReadResult result = ReadKOReaderJson(file);
        QVERIFY2(result.ok, qPrintable(result.errorText));
        QCOMPARE(Describe(result), expected);
    }

    void markdown_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("two books, chapters, emphasis and a note")
            << QByteArray("# 책 제목\n##### 김 작가\n\nExported from KOReader\n\n## 1장\n"
                          "### Page 12 @ 05 March 2024 09:14:03 PM\n**사랑은 오래 참고**\n\n"
                          "### Page 13 @ 05 March 2024 09:15:00 PM\n두 줄의\n하이라이트\n\n---\n내 메모\n\n"
                          "# Other\n\n## Ch\n### Page 2 @ x\n==marked==\n")
            << Lines({"highlight|책 제목 (김 작가)|Page 12|사랑은 오래 참고",
                      "highlight|책 제목 (김 작가)|Page 13|두 줄의\n하이라이트|note: 내 메모",
                      "highlight|Other|Page 2|marked"});
        QTest::newRow("CR LF and underlines")
            << QByteArray("# T\r\n##### A\r\n### Page 1 @ d\r\n<u>under</u>\r\n")
            << Lines({"highlight|T (A)|Page 1|under"});
    }
    void markdown() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, expected);
        const HighlightReadResult result = ReadKOReaderMarkdown(file);
        QVERIFY2(result.ok, qPrintable(result.errorText));
        QCOMPARE(Describe(result), expected);
    }

    void exportErrors() {
        const HighlightReadResult broken = ReadKOReaderJson(QByteArray("{\"title\": \"x\", \"entries\": ["));
        QVERIFY(!broken.ok);
        QVERIFY2(broken.errorText.startsWith(QStringLiteral("JSON 파일을 읽을 수 없습니다")),
                 qPrintable(broken.errorText));
        const HighlightReadResult empty = ReadKOReaderJson(QByteArray("{\"title\": \"x\", \"entries\": []}"));
        QVERIFY(!empty.ok);
        QVERIFY(empty.errorText.contains(QStringLiteral("가져올 하이라이트가 없습니다")));
        const HighlightReadResult prose = ReadKOReaderMarkdown(QByteArray("# Title\njust prose\n"));
        QVERIFY(!prose.ok);
        QVERIFY(prose.errorText.contains(QStringLiteral("Markdown")));
    }

    // Random and truncated input to the three readers: an answer each time, an error that says why.
    void randomAndTruncatedInput() {
        const QList<QByteArray> goods{Sidecar, OldSidecar, ShortJson,
                                      QByteArray("# T\n##### A\n## C\n### Page 1 @ d\n**x**\n---\nnote\n")};
        QList<QByteArray> inputs;
        for (const QByteArray& good : goods)
            for (qsizetype n = 0; n <= good.size(); ++n)
                inputs << good.left(n);
        QRandomGenerator random(7);
        for (int i = 0; i < 1000; ++i) {
            QByteArray bytes(random.bounded(1, 300), Qt::Uninitialized);
            for (char& c : bytes)
                c = "{}[]=,\"\\:#\n- *abc1@"[random.bounded(19)];
            inputs << bytes;
        }
        for (const QByteArray& input : inputs) {
            for (const HighlightReadResult& result : {ReadKOReaderSidecar(input, QStringLiteral("b")),
                                                      ReadKOReaderJson(input), ReadKOReaderMarkdown(input)}) {
                QVERIFY(result.ok == result.errorText.isEmpty());
                QVERIFY(result.ok == !result.entries.isEmpty());
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestKOReaderHighlights)
#include "test_koreaderhighlights.moc"
