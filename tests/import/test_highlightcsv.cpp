/*
 * Feeds CSV texts to the record reader and to the highlight import, and compares the outcome as
 * short strings. Records() runs CsvReader to its end and joins what it gave, while Describe()
 * turns imported entries into one line apiece, so a failed comparison shows whole entries. Fixed
 * tables cover quoting, the mapping of columns, heading rows, and damage with its line numbers.
 * The last tests cut a good file at every byte after its header or feed in random bytes, and check
 * rules that must hold for any input in place of listed results.
 */
#include "import/HighlightCsv.h"

#include <QRandomGenerator>
#include <QTest>

using namespace quotarium;

namespace {

// Kind, source, location and text are written even when empty, so their places stay fixed: a note
// without a location reads "note|Walden||only a note". The attached note and the cut mark are
// added when present, which keeps the expected lines of ordinary entries short.
QStringList Describe(const HighlightReadResult& result) {
    QStringList out;
    for (const HighlightEntry& e : result.entries)
        out << (e.kind == HighlightEntry::Kind::Note ? QStringLiteral("note|")
                                                     : QStringLiteral("highlight|")) +
                   e.card.source + QLatin1Char('|') + e.location + QLatin1Char('|') + e.card.citation +
                   (e.note.isEmpty() ? QString() : QStringLiteral("|note: ") + e.note) +
                   (e.maybeCut ? QStringLiteral("|maybe cut") : QString());
    return out;
}

QStringList Lines(std::initializer_list<const char*> texts) {
    QStringList out;
    for (const char* text : texts)
        out << QString::fromUtf8(text);
    return out;
}

// The records of a text, fields joined with "|" and records with "/", and what the reader told of it.
struct Read {
    QString records;
    // Lines count from 1, so 0 is free to mean that no quote was left open.
    int unclosedQuoteLine = 0;
    QList<int> textAfterQuoteLines;
};

// The bytes stay in a named local for as long as the reader works on them. Both damage reports are
// fetched after the loop, when the whole text has been read; whether a quote stays open is known
// only at the end.
Read Records(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    CsvReader reader(bytes);
    QStringList shown;
    CsvRecord record;
    while (reader.next(record))
        shown << record.fields.join(QLatin1Char('|'));
    return {shown.join(QLatin1Char('/')), reader.unclosedQuoteLine(), reader.textAfterQuoteLines()};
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
        // LF, CR and CR LF each end a record. The last record counts without a line end, and in
        // the row above a final line end adds no empty record.
        QTest::newRow("LF, CR and no final line end")
            << QStringLiteral("a,b\nc\rd") << QStringLiteral("a|b/c/d");
        // Inside quotes a comma is text, two quotes stand for one, and line breaks stay as they
        // were written, CR LF included. Turning them into plain LF is seen further on, in the
        // imported card.
        QTest::newRow("quoted comma, doubled quote, line breaks")
            << QStringLiteral("\"a,b\",\"say \"\"hi\"\"\",\"one\r\ntwo\nthree\"\r\nx")
            << QStringLiteral("a,b|say \"hi\"|one\r\ntwo\nthree/x");
        // Two commas make three empty fields, shown as "||". The quoted empty field before x gives
        // an empty first field, shown as "|x".
        QTest::newRow("empty fields") << QStringLiteral(",,\r\n\"\",x") << QStringLiteral("||/|x");
        // A quote opens a quoted field only as the field's first character; after the 5 it is an
        // ordinary character.
        QTest::newRow("a quote inside an unquoted field")
            << QStringLiteral("5\" disk,y") << QStringLiteral("5\" disk|y");
        QTest::newRow("empty text") << QString() << QString();
    }
    void records() {
        QFETCH(QString, text);
        QFETCH(QString, records);
        const Read read = Records(text);
        QCOMPARE(read.records, records);
        QCOMPARE(read.unclosedQuoteLine, 0);
        QVERIFY(read.textAfterQuoteLines.isEmpty());
    }

    // Each record knows the line it begins on, line breaks inside quotes counted, and whether a line
    // end closed it.
    void recordLines() {
        const QByteArray text("a\r\n\"x\ny\r\nz\",w\n\nb");
        CsvReader reader(text);
        QList<int> lines;
        QList<bool> ended;
        CsvRecord record;
        while (reader.next(record)) {
            lines << record.line;
            ended << record.ended;
        }
        QCOMPARE(lines, (QList<int>{1, 2, 5, 6}));
        QCOMPARE(ended, (QList<bool>{true, true, true, false}));
    }

    // A quote never closed keeps what came before it, and the open field to the end, and says where it
    // opened.
    void unclosedQuote() {
        const Read read = Records(QStringLiteral("a,b\r\nc,\"open\r\nmore"));
        QCOMPARE(read.records, QStringLiteral("a|b/c|open\r\nmore"));
        QCOMPARE(read.unclosedQuoteLine, 2);
    }

    // Text after a closing quote stays in the field, and its lines are told.
    void textAfterAClosingQuote() {
        const Read read = Records(QStringLiteral("\"he said \"hi\" twice\",x\r\nok,\"y\"z\r\n\"fine\""));
        QCOMPARE(read.records, QStringLiteral("he said hi\" twice\"|x/ok|yz/fine"));
        QCOMPARE(read.textAfterQuoteLines, (QList<int>{1, 2}));
    }

    void highlights_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("expected");
        // The line break inside the highlight becomes LF in the card, and the author joins the
        // title in brackets. The value under Location is taken for a page as well, here 12. A row
        // with just a note becomes a note entry, and a row of empty fields gives nothing.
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
        // Highlight is the one column a file must have, and its name matches in any case. The
        // other parts of the entry stay empty.
        QTest::newRow("only the Highlight column, in another case")
            << QByteArray("highlight\nfirst\n\"se\"\"cond\"\n")
            << Lines({"highlight|||first", "highlight|||se\"cond"});
        // Columns are found by name, not by place. The second row ends before the title, so its
        // source is the author alone; as a line end closed it, it is short but not marked as cut.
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
        QTest::newRow("a header cut inside a quote")
            << QByteArray("Highlight,\"Book Title\n") << QStringLiteral("1번째 줄에서 연 따옴표");
        QTest::newRow("heading rows only") << Header + QByteArray("Book VIII.,T,A,,.h1,,,,1,,\r\n")
                                           << QStringLiteral("가져올 하이라이트가 없습니다");
    }
    void notAHighlightCsv() {
        QFETCH(QByteArray, file);
        QFETCH(QString, error);
        const HighlightReadResult result = ReadHighlightCsv(file);
        QVERIFY(!result.ok);
        QVERIFY2(result.errorText.contains(error), qPrintable(result.errorText));
    }

    // A file damaged or cut off: the rows before the damage are read, the cut one is marked, and each
    // damage is told with its line.
    void damagedFile_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("warnings"); // what each warning says, in order
        QTest::newRow("cut inside the last row's quoted highlight")
            << Header + QByteArray("first,T,A,,,,,,1,,\r\n\"the highlight stops in the mid")
            << Lines({"highlight|T (A)|1|first", "highlight|||the highlight stops in the mid|maybe cut"})
            << Lines({"3번째 줄에서 연 따옴표가 닫히지 않은 채 파일이 끝납니다"});
        // With no closing quote the commas and line breaks that follow belong to the highlight, so
        // two rows become one marked entry. The final line break is not kept in its text.
        QTest::newRow("a quote never closed takes the rows after it")
            << Header + QByteArray(
                            "first,T,A,,,,,,1,,\r\n\"never closed,T,A,,,,,,2,,\r\nswallowed,T,A,,,,,,3,,\r\n")
            << Lines({"highlight|T (A)|1|first",
                      "highlight|||never closed,T,A,,,,,,2,,\nswallowed,T,A,,,,,,3,,|maybe cut"})
            << Lines({"3번째 줄에서 연 따옴표가"});
        // The row ends without a line end after 3 of 11 columns. "Thor" may be half a name, so the
        // entry is listed with it but marked.
        QTest::newRow("cut before the last columns of the last row")
            << Header + QByteArray("first,T,A,,,,,,1,,\r\nsecond,Walden,Thor")
            << Lines({"highlight|T (A)|1|first", "highlight|Walden (Thor)||second|maybe cut"})
            << Lines({"3번째 줄의 마지막 항목은 열 11개 가운데 3개에서 파일이 끝납니다"});
        // A line end is not required once the row has as many columns as the header; many files
        // end without one.
        QTest::newRow("a last row with all its columns and no line end is whole")
            << Header + QByteArray("first,T,A,,,,,,1,,\r\nlast,T,A,,,,,,2,,")
            << Lines({"highlight|T (A)|1|first", "highlight|T (A)|2|last"}) << QStringList();
        // The misplaced quotes damage the text but not the columns: the comma after the last quote
        // still ends the field, so T and A land where they belong. A warning is due, the mark for
        // a cut is not.
        QTest::newRow("a quote inside a quoted highlight, not doubled")
            << Header + QByteArray("\"He said \"no\" twice\",T,A,,,,,,1,,\r\nnext,T,A,,,,,,2,,\r\n")
            << Lines({"highlight|T (A)|1|He said no\" twice\"", "highlight|T (A)|2|next"})
            << Lines({"닫는 따옴표 뒤에 글자가 이어지는 줄이 있습니다(2번째 줄)"});
    }
    void damagedFile() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, warnings);
        const HighlightReadResult result = ReadHighlightCsv(file);
        QVERIFY2(result.ok, qPrintable(result.errorText));
        QCOMPARE(Describe(result), expected);
        // The counts are compared first. A failed QCOMPARE leaves the function, so the loop cannot
        // index past the end of result.warnings.
        QCOMPARE(result.warnings.size(), warnings.size());
        for (qsizetype i = 0; i < warnings.size(); ++i)
            QVERIFY2(result.warnings[i].contains(warnings[i]), qPrintable(result.warnings[i]));
    }

    // Two exports joined into one file: the second header (with its byte-order mark) is no card.
    void joinedExports() {
        // The second byte-order mark stands in front of a row in the middle of the file. Left
        // there, it would make that row's first field differ from "Highlight", and the header
        // would be imported as a card.
        const QByteArray one = QByteArray("\xEF\xBB\xBF") + Header + "first,T,A,,,,,,1,,\r\n";
        const QByteArray two = QByteArray("\xEF\xBB\xBF") + Header + "second,T,A,,,,,,2,,\r\n";
        const HighlightReadResult result = ReadHighlightCsv(one + two);
        QVERIFY(result.ok);
        QCOMPARE(Describe(result), Lines({"highlight|T (A)|1|first", "highlight|T (A)|2|second"}));
        QVERIFY(result.warnings.isEmpty());
    }

    // The service marks a book's part and chapter titles, highlighted for its table of contents, with the
    // notes ".h1" to ".h6"; they are left out. Other notes that begin with a dot are tags, kept.
    void headingRowsLeftOut() {
        // A heading note is ".h", a digit from 1 to 6 and then the end or a space, in any case and
        // with spaces before it allowed. So ".h2 the chapter" and " .H6" drop their rows, while
        // ".hope", ".h7" and ".h1x" keep theirs.
        const HighlightReadResult result =
            ReadHighlightCsv(Header + QByteArray("Book VIII.,T,A,,.h1,,,,1,,\r\n"
                                                 "Chapter 2,T,A,,.h2 the chapter,,,,2,,\r\n"
                                                 "Section,T,A,,\" .H6\",,,,3,,\r\n"
                                                 "kept one,T,A,,.hope,,,,4,,\r\n"
                                                 "kept two,T,A,,.h7,,,,5,,\r\n"
                                                 "kept three,T,A,,.h1x,,,,6,,\r\n"));
        QVERIFY(result.ok);
        QCOMPARE(Describe(result),
                 Lines({"highlight|T (A)|4|kept one|note: .hope", "highlight|T (A)|5|kept two|note: .h7",
                        "highlight|T (A)|6|kept three|note: .h1x"}));
    }

    // A file cut anywhere (a download stopped, a file that shrank while it was read): every row listed
    // unmarked is one of the whole file's, unchanged; what the cut shortened is marked.
    void everyCutIsMarked() {
        const QByteArray whole =
            Header + QByteArray("\"사랑은 오래 참고,\r\n사랑은 \"\"온유\"\"하며\",책,김,B01,\"메모, "
                                "짧게\",yellow,,location,1234,2024-03-05 21:14:03,\r\n"
                                "Plain text,Walden,Thoreau,,,,,page,12,,tag\r\n"
                                ",Walden,,,only a note,,,,,,\r\n");
        const QStringList all = Describe(ReadHighlightCsv(whole));
        QCOMPARE(all.size(), 3);
        int marked = 0;
        // Starts after the header, since a shorter file has no rows to check. Cuts fall on bytes,
        // so some split a Hangul syllable or a doubled quote.
        for (qsizetype n = Header.size(); n < whole.size(); ++n) {
            const HighlightReadResult result = ReadHighlightCsv(whole.left(n));
            for (const HighlightEntry& entry : result.entries) {
                // Describe() takes a whole result, so the entry is wrapped in one of its own to
                // get its line.
                HighlightReadResult one;
                one.entries << entry;
                const QString shown = Describe(one).first();
                if (entry.maybeCut)
                    ++marked;
                else
                    QVERIFY2(all.contains(shown),
                             qPrintable(QStringLiteral("cut at %1: %2").arg(n).arg(shown)));
            }
        }
        // Without this the test would also pass for a reader that dropped every damaged row and
        // marked nothing.
        QVERIFY(marked > 0);
    }

    void randomAndTruncatedInput() {
        const QByteArray good =
            Header + QByteArray("\"a,\"\"b\"\"\r\nc\",T,A,,n,,,,1,,\r\nplain,T,,,,,,,,,\r\n");
        QList<QByteArray> inputs;
        for (qsizetype n = 0; n <= good.size(); ++n)
            inputs << good.left(n);
        // The fixed seed gives the same inputs on every run, so a failure can be repeated.
        QRandomGenerator random(11);
        for (int i = 0; i < 1000; ++i) {
            // About half the inputs begin with a valid header. Without it most would be turned
            // away at the first line and the reading of rows would hardly be tried.
            QByteArray bytes = random.bounded(2) ? QByteArray("Highlight,Book Title\n") : QByteArray();
            const int size = random.bounded(1, 200);
            // Ten characters that matter to the reader. The three bytes of one Hangul syllable are
            // drawn singly, so broken UTF-8 is common among them.
            for (int k = 0; k < size; ++k)
                bytes += ",\"\r\nab\xEA\xB0\x80 "[random.bounded(10)];
            inputs << bytes;
        }
        for (const QByteArray& input : inputs) {
            const HighlightReadResult result = ReadHighlightCsv(input);
            // Together these two tie the result down: success means no error text and at least one
            // entry, failure means an error text and no entries.
            QVERIFY(result.ok == result.errorText.isEmpty());
            QVERIFY(result.ok == !result.entries.isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(TestHighlightCsv)
#include "test_highlightcsv.moc"
