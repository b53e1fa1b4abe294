#include "import/HighlightCsv.h"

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

const QByteArray
    Header("Highlight,Book Title,Book Author,Amazon Book ID,Note,Color,Tags,Location Type,Location,"
           "Highlighted at,Document tags\r\n");

} // namespace

class TestHighlightCsv : public QObject {
    Q_OBJECT

private slots:
    void records_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("records"); // fields joined with "|", records with "/"
        QTest::newRow("plain") << QStringLiteral("a,b\r\nc,d\r\n") << QStringLiteral("a|b/c|d");
        QTest::newRow("LF, CR and no final line end")
            << QStringLiteral("a,b\nc\rd") << QStringLiteral("a|b/c/d");
        QTest::newRow("quoted comma, doubled quote, line breaks")
            << QStringLiteral("\"a,b\",\"say \"\"hi\"\"\",\"one\r\ntwo\nthree\"\r\nx")
            << QStringLiteral("a,b|say \"hi\"|one\r\ntwo\nthree/x");
        QTest::newRow("empty fields") << QStringLiteral(",,\r\n\"\",x") << QStringLiteral("||/|x");
        QTest::newRow("a quote inside an unquoted field")
            << QStringLiteral("5\" disk,y") << QStringLiteral("5\" disk|y");
        QTest::newRow("empty text") << QString() << QString();
    }
    void records() {
        QFETCH(QString, text);
        QFETCH(QString, records);
        QList<QStringList> parsed;
        QString errorText;
        QVERIFY(ParseCsv(text, parsed, errorText));
        QStringList shown;
        for (const QStringList& record : parsed)
            shown << record.join(QLatin1Char('|'));
        QCOMPARE(shown.join(QLatin1Char('/')), records);
    }

    void unclosedQuote() {
        QList<QStringList> parsed;
        QString errorText;
        QVERIFY(!ParseCsv(QStringLiteral("a,b\r\nc,\"open\r\nmore"), parsed, errorText));
        QVERIFY2(errorText.contains(QStringLiteral("2번째 줄")), qPrintable(errorText));
    }

    void highlights_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("the full layout, BOM, a highlight over lines, no author, a note alone")
            << QByteArray("\xEF\xBB\xBF") + Header +
                   QByteArray(
                       "\"사랑은 오래 참고,\r\n사랑은 온유하며\",책 제목,김 작가,B01,\"메모, 짧게\",yellow,,"
                       "location,1234,2024-03-05 21:14:03,\r\n"
                       "Plain,Walden,,,,,,page,12,,\r\n"
                       ",Walden,,,only a note,,,,,,\r\n"
                       ",,,,,,,,,,\r\n")
            << Lines({"highlight|책 제목 (김 작가)|1234|사랑은 오래 참고,\n사랑은 온유하며|note: 메모, 짧게",
                      "highlight|Walden|12|Plain", "note|Walden||only a note"});
        QTest::newRow("only the Highlight column, in another case")
            << QByteArray("highlight\nfirst\n\"se\"\"cond\"\n")
            << Lines({"highlight|||first", "highlight|||se\"cond"});
        QTest::newRow("columns in another order, rows shorter than the header")
            << QByteArray("Book Author,Highlight,Book Title\nA,text,T\nB,short\n")
            << Lines({"highlight|T (A)||text", "highlight|B||short"});
    }
    void highlights() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, expected);
        const HighlightReadResult result = ReadHighlightCsv(file);
        QVERIFY2(result.ok, qPrintable(result.errorText));
        QCOMPARE(Describe(result), expected);
    }

    void notAHighlightCsv_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << QByteArray() << QStringLiteral("비어 있습니다");
        QTest::newRow("no Highlight column")
            << QByteArray("Title,Text\nx,y\n") << QStringLiteral("\"Highlight\"");
        QTest::newRow("header only") << Header << QStringLiteral("가져올 하이라이트가 없습니다");
        QTest::newRow("cut inside a quote")
            << Header + QByteArray("\"never closed,\r\n") << QStringLiteral("2번째 줄");
    }
    void notAHighlightCsv() {
        QFETCH(QByteArray, file);
        QFETCH(QString, error);
        const HighlightReadResult result = ReadHighlightCsv(file);
        QVERIFY(!result.ok);
        QVERIFY2(result.errorText.contains(error), qPrintable(result.errorText));
    }

    void randomAndTruncatedInput() {
        const QByteArray good =
            Header + QByteArray("\"a,\"\"b\"\"\r\nc\",T,A,,n,,,,1,,\r\nplain,T,,,,,,,,,\r\n");
        QList<QByteArray> inputs;
        for (qsizetype n = 0; n <= good.size(); ++n)
            inputs << good.left(n);
        QRandomGenerator random(11);
        for (int i = 0; i < 1000; ++i) {
            QByteArray bytes = random.bounded(2) ? QByteArray("Highlight,Book Title\n") : QByteArray();
            const int size = random.bounded(1, 200);
            for (int k = 0; k < size; ++k)
                bytes += ",\"\r\nab\xEA\xB0\x80 "[random.bounded(10)];
            inputs << bytes;
        }
        for (const QByteArray& input : inputs) {
            const HighlightReadResult result = ReadHighlightCsv(input);
            QVERIFY(result.ok == result.errorText.isEmpty());
            QVERIFY(result.ok == !result.entries.isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(TestHighlightCsv)
#include "test_highlightcsv.moc"
