#include "import/KindleClippings.h"

#include <QRandomGenerator>
#include <QTest>

using namespace quotarium;

namespace {

const QByteArray Bom("\xEF\xBB\xBF", 3);
const QByteArray Separator("==========");

// One entry as a Kindle appends it, with LF line ends.
QByteArray Entry(const char* title, const char* metadata, const char* text) {
    return QByteArray(title) + "\n- " + metadata + "\n\n" + text + "\n" + Separator + "\n";
}

// The entries a file gives, one text per entry: kind, source, location, text (and "superseded").
QStringList Describe(const HighlightReadResult& result) {
    QStringList out;
    for (const HighlightEntry& e : result.entries)
        out << (e.kind == HighlightEntry::Kind::Note ? QStringLiteral("note|")
                                                     : QStringLiteral("highlight|")) +
                   e.source + QLatin1Char('|') + e.location + QLatin1Char('|') + e.citation +
                   (e.superseded ? QStringLiteral("|superseded") : QString());
    return out;
}

QStringList Lines(std::initializer_list<const char*> texts) {
    QStringList out;
    for (const char* text : texts)
        out << QString::fromUtf8(text);
    return out;
}

} // namespace

class TestKindleClippings : public QObject {
    Q_OBJECT

private slots:
    void entries_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("English highlight with page and location")
            << Entry("사랑의 기술 (에리히 프롬)",
                     "Your Highlight on page 12 | Location 180-182 | Added on Monday, 3 May 2021 10:32:11",
                     "사랑은 능동적인 활동이다.")
            << Lines({"highlight|사랑의 기술 (에리히 프롬)|180-182|사랑은 능동적인 활동이다."});
        QTest::newRow("no author, location only, the date's numbers not taken")
            << Entry("Walden", "Your Highlight at location 99 | Added on Tuesday, 4 May 2021 08:01:59",
                     "Simplify, simplify.")
            << Lines({"highlight|Walden|99|Simplify, simplify."});
        QTest::newRow("author is the last parenthesised group")
            << Entry("Notes (and Essays) (Kim, Minsu)", "Your Highlight on Location 5-6 | Added on x", "text")
            << Lines({"highlight|Notes (and Essays) (Kim, Minsu)|5-6|text"});
        QTest::newRow("BOM, CR LF and a text of two lines")
            << Bom + QByteArray("Book (Writer)\r\n- Your Highlight on Location 10-11 | Added on x\r\n\r\n"
                                "first line\r\nsecond line\r\n==========\r\n")
            << Lines({"highlight|Book (Writer)|10-11|first line\nsecond line"});
        QTest::newRow("a BOM before every appended entry")
            << Bom + Entry("A", "Your Highlight on Location 1 | Added on x", "one") + Bom +
                   Entry("B", "Your Highlight on Location 2 | Added on x", "two")
            << Lines({"highlight|A|1|one", "highlight|B|2|two"});
        QTest::newRow("German, Portuguese, Chinese, Japanese highlights")
            << Entry("D", "Ihre Markierung bei Position 180-182 | Hinzugefügt am Montag, 3. Mai 2021", "de") +
                   Entry("P", "Seu destaque ou posição 7-8 | Adicionado: segunda-feira, 3 de maio de 2021",
                         "pt") +
                   Entry("C", "您在位置 #180-182的标注 | 添加于 2021年5月3日星期一 上午10:32:11", "zh") +
                   Entry("J", "12ページ|位置No. 180-182のハイライト |作成日: 2021年5月3日月曜日 10:32:11",
                         "ja")
            << Lines({"highlight|D|180-182|de", "highlight|P|7-8|pt", "highlight|C|180-182|zh",
                      "highlight|J|180-182|ja"});
        QTest::newRow("a note without a highlight, in four languages")
            << Entry("E", "Your Note on Location 50 | Added on x", "my thought") +
                   Entry("D", "Ihre Notiz bei Position 51 | Hinzugefügt am x", "Gedanke") +
                   Entry("C", "您在位置 #52的笔记 | 添加于 x", "想法") +
                   Entry("J", "位置No. 53のメモ |作成日: x", "メモ書き")
            << Lines({"note|E|50|my thought", "note|D|51|Gedanke", "note|C|52|想法", "note|J|53|メモ書き"});
        QTest::newRow("bookmarks skipped in every language")
            << Entry("E", "Your Bookmark on Location 50 | Added on x", "") +
                   Entry("D", "Ihr Lesezeichen bei Position 51 | Hinzugefügt am x", "") +
                   Entry("P", "Seu marcador na posição 52 | Adicionado: x", "") +
                   Entry("C", "您在位置 #53的书签 | 添加于 x", "") +
                   Entry("J", "位置No. 54のブックマーク |作成日: x", "") +
                   Entry("E", "Your Highlight on Location 55 | Added on x", "kept")
            << Lines({"highlight|E|55|kept"});
        QTest::newRow("an unknown kind with a text is a highlight, without one skipped")
            << Entry("X", "Uw zzz op locatie 70 | Toegevoegd op x", "tekst") +
                   Entry("X", "Uw yyy op locatie 71 | Toegevoegd op x", "")
            << Lines({"highlight|X|70|tekst"});
        QTest::newRow("a clip is a highlight")
            << Entry("Web (site)", "Your Clip on Location 3 | Added on x", "clipped")
            << Lines({"highlight|Web (site)|3|clipped"});
        QTest::newRow("the clipping limit notice is skipped, in any language")
            << Entry("L", "Your Highlight on Location 1-2 | Added on x",
                     "<You have reached the clipping limit for this item>") +
                   Entry("L", "Ihre Markierung bei Position 3 | Hinzugefügt am x",
                         "<Sie haben die Obergrenze für Clippings für diesen Artikel erreicht>")
            << QStringList();
        QTest::newRow("a longer separator, no final line end")
            << QByteArray("T\n- Your Highlight on Location 4 | Added on x\n\nlast\n===============")
            << Lines({"highlight|T|4|last"});
        // macOS writes decomposed Hangul; cards keep it composed.
        QTest::newRow("decomposed Hangul is composed")
            << Entry("\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB", "Your Highlight on Location 9 | Added on x",
                     "\xE1\x84\x89\xE1\x85\xA1\xE1\x84\x85\xE1\x85\xA1\xE1\x86\xBC")
            << Lines({"highlight|한|9|사랑"});
        QTest::newRow("a re-sized highlight: the longest version kept, the others marked")
            << Entry("B", "Your Highlight on Location 100-101 | Added on x", "love is patient") +
                   Entry("B", "Your Highlight on Location 100-102 | Added on y",
                         "love is patient, love is kind") +
                   Entry("B", "Your Highlight on Location 101-103 | Added on z",
                         "love is patient, love is kind. It does not envy") +
                   Entry("B", "Your Highlight on Location 300 | Added on z", "love is patient") +
                   Entry("Other", "Your Highlight on Location 100 | Added on z", "love is patient")
            << Lines({"highlight|B|100-101|love is patient|superseded",
                      "highlight|B|100-102|love is patient, love is kind|superseded",
                      "highlight|B|101-103|love is patient, love is kind. It does not envy",
                      "highlight|B|300|love is patient", "highlight|Other|100|love is patient"});
        QTest::newRow("a highlight re-sized at both ends overlaps without containing")
            << Entry("B", "Your Highlight on Location 10-12 | Added on x", "alpha beta gamma delta") +
                   Entry("B", "Your Highlight on Location 11-13 | Added on y",
                         "beta gamma delta epsilon zeta")
            << Lines({"highlight|B|10-12|alpha beta gamma delta|superseded",
                      "highlight|B|11-13|beta gamma delta epsilon zeta"});
        QTest::newRow("neighbouring highlights of other passages stay")
            << Entry("B", "Your Highlight on Location 10-12 | Added on x", "one passage here") +
                   Entry("B", "Your Highlight on Location 12-14 | Added on y", "a different sentence")
            << Lines({"highlight|B|10-12|one passage here", "highlight|B|12-14|a different sentence"});
    }
    void entries() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, expected);
        const HighlightReadResult result = ReadKindleClippings(file);
        QVERIFY2(result.ok, qPrintable(result.errorText));
        QCOMPARE(Describe(result), expected);
    }

    void notAClippingsFile_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("BOM only") << Bom;
        QTest::newRow("plain text") << QByteArray("line one\nline two\n");
        QTest::newRow("separators only") << QByteArray("==========\n==========\n");
    }
    void notAClippingsFile() {
        QFETCH(QByteArray, file);
        const HighlightReadResult result = ReadKindleClippings(file);
        QVERIFY(!result.ok);
        QVERIFY(result.entries.isEmpty());
        QVERIFY(result.errorText.contains(QStringLiteral("My Clippings.txt")));
    }

    // Random bytes and every cut of a real file: an answer each time, and an error says why.
    void randomAndTruncatedInput() {
        const QByteArray good = Bom +
                                Entry("책 (저자)", "Your Highlight on Location 1-2 | Added on x", "글") +
                                Entry("B", "Your Note on Location 3 | Added on x", "note");
        QRandomGenerator random(18);
        QList<QByteArray> inputs;
        for (qsizetype n = 0; n <= good.size(); ++n)
            inputs << good.left(n);
        for (int i = 0; i < 300; ++i) {
            QByteArray bytes(random.bounded(1, 400), Qt::Uninitialized);
            for (char& c : bytes)
                c = "=\n\r- |(abc)12\xEA\xB0\x80"[random.bounded(17)];
            inputs << bytes;
        }
        for (const QByteArray& input : inputs) {
            const HighlightReadResult result = ReadKindleClippings(input);
            QVERIFY(result.ok || !result.errorText.isEmpty());
            for (const HighlightEntry& e : result.entries)
                QVERIFY(!e.citation.isEmpty());
        }
        QVERIFY(ReadKindleClippings(good).ok);
    }
};

QTEST_GUILESS_MAIN(TestKindleClippings)
#include "test_kindleclippings.moc"
