#include "backup/TaggedCardFile.h"

#include <QTest>

using namespace quotarium;

namespace {
using Cards = QList<std::pair<QString, QString>>;

QByteArray encode(const Cards& cards) {
    QByteArray out = TaggedFileBom().toByteArray();
    for (const auto& [citation, source] : cards)
        AppendTaggedRecord(out, citation, source);
    return out;
}

// All the bytes of a literal, NUL bytes included.
template <std::size_t N> QByteArray withNul(const char (&text)[N]) {
    return QByteArray(text, N - 1);
}

Cards decode(const QByteArray& bytes) {
    Cards cards;
    for (const QString& record : TaggedFileRecords(bytes)) {
        const ImportCard card = TaggedRecordCard(record);
        cards.append({card.citation, card.source});
    }
    return cards;
}
} // namespace

class TestTaggedCardFile : public QObject {
    Q_OBJECT
private slots:
    void writesRecordsByteForByte_data();
    void writesRecordsByteForByte();
    void readsRecords_data();
    void readsRecords();
    void roundTripGivesTheSameCards_data();
    void roundTripGivesTheSameCards();
};

void TestTaggedCardFile::writesRecordsByteForByte_data() {
    QTest::addColumn<Cards>("cards");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("no card") << Cards{} << QByteArray("\xEF\xBB\xBF");
    QTest::newRow("three cards") << Cards{{u"Q1"_qs, u"S1"_qs}, {u"Q2"_qs, u"S2"_qs}, {u"Q3"_qs, u"S3"_qs}}
                                 << QByteArray("\xEF\xBB\xBF"
                                               "<i><s>S1</s><c>Q1</c></i>\r\n"
                                               "<i><s>S2</s><c>Q2</c></i>\r\n"
                                               "<i><s>S3</s><c>Q3</c></i>\r\n");
    QTest::newRow("texts unescaped")
        << Cards{{u"a < b & \"c\" 'd'\r\n둘째 줄"_qs, u"<b>출처</b>"_qs}}
        << QByteArray("\xEF\xBB\xBF<i><s><b>\xEC\xB6\x9C\xEC\xB2\x98</b></s><c>a < b & \"c\" 'd'\r\n"
                      "\xEB\x91\x98\xEC\xA7\xB8 \xEC\xA4\x84</c></i>\r\n");
    QTest::newRow("empty texts") << Cards{{QString(), QString()}}
                                 << QByteArray("\xEF\xBB\xBF<i><s></s><c></c></i>\r\n");
    QTest::newRow("four-byte character")
        << Cards{{u"😀"_qs, u"S"_qs}} << QByteArray("\xEF\xBB\xBF<i><s>S</s><c>\xF0\x9F\x98\x80</c></i>\r\n");
    // Signs, HTML and backslashes that make no tag are written as they stand.
    QTest::newRow("near misses unescaped")
        << Cards{{u"<b> <I> <i <\\x> < /s> <\\\\> <\\"_qs, u"</ s> <ii> \\<c"_qs}}
        << QByteArray(
               "\xEF\xBB\xBF<i><s></ s> <ii> \\<c</s><c><b> <I> <i <\\x> < /s> <\\\\> <\\</c></i>\r\n");
    QTest::newRow("every tag in both texts")
        << Cards{{u"a<i>b</i>c<s>d</s>e<c>f</c>"_qs, u"<i></i><s></s><c></c>"_qs}}
        << QByteArray("\xEF\xBB\xBF<i><s><\\i><\\/i><\\s><\\/s><\\c><\\/c></s>"
                      "<c>a<\\i>b<\\/i>c<\\s>d<\\/s>e<\\c>f<\\/c></c></i>\r\n");
    QTest::newRow("escaped forms get one more backslash")
        << Cards{{u"<\\/c> <\\\\i>"_qs, u"<\\s>"_qs}}
        << QByteArray("\xEF\xBB\xBF<i><s><\\\\s></s><c><\\\\/c> <\\\\\\i></c></i>\r\n");
    QTest::newRow("record opening after a line break")
        << Cards{{u"one\r\n<i><s>two"_qs, u"S"_qs}}
        << QByteArray("\xEF\xBB\xBF<i><s>S</s><c>one\r\n<\\i><\\s>two</c></i>\r\n");
    QTest::newRow("NUL dropped") << Cards{{QString(u"a\0b"_qs), QString(u"\0S\0"_qs)}}
                                 << QByteArray("\xEF\xBB\xBF<i><s>S</s><c>ab</c></i>\r\n");
    QTest::newRow("NUL dropped inside a tag") << Cards{{QString(u"</\0c>"_qs), u"S"_qs}}
                                              << QByteArray("\xEF\xBB\xBF<i><s>S</s><c><\\/c></c></i>\r\n");
}

void TestTaggedCardFile::writesRecordsByteForByte() {
    QFETCH(Cards, cards);
    QFETCH(QByteArray, bytes);
    QCOMPARE(encode(cards), bytes);
}

void TestTaggedCardFile::readsRecords_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Cards>("cards");
    const QString e;
    QTest::newRow("empty file") << QByteArray() << Cards{};
    QTest::newRow("only a byte order mark") << QByteArray("\xEF\xBB\xBF") << Cards{};
    QTest::newRow("no byte order mark, last line without break")
        << QByteArray("<i><s>S1</s><c>Q1</c></i>\r\n<i><s>S2</s><c>Q2</c></i>")
        << Cards{{u"Q1"_qs, u"S1"_qs}, {u"Q2"_qs, u"S2"_qs}};
    QTest::newRow("CR only") << QByteArray(
                                    "\xEF\xBB\xBF<i><s>S1</s><c>Q1</c></i>\r<i><s>S2</s><c>Q2</c></i>\r")
                             << Cards{{u"Q1"_qs, u"S1"_qs}, {u"Q2"_qs, u"S2"_qs}};
    QTest::newRow("LF only") << QByteArray("<i><s>S1</s><c>Q1</c></i>\n<i><s>S2</s><c>Q2</c></i>\n")
                             << Cards{{u"Q1"_qs, u"S1"_qs}, {u"Q2"_qs, u"S2"_qs}};
    QTest::newRow("empty line in the middle is an empty card")
        << QByteArray("<i><s>S1</s><c>Q1</c></i>\r\n\r\n<i><s>S2</s><c>Q2</c></i>\r\n")
        << Cards{{u"Q1"_qs, u"S1"_qs}, {e, e}, {u"Q2"_qs, u"S2"_qs}};
    QTest::newRow("line outside a record is an empty card")
        << QByteArray("header\r\n<i><s>S</s><c>Q</c></i>\r\n") << Cards{{e, e}, {u"Q"_qs, u"S"_qs}};
    QTest::newRow("record over three lines, CR LF kept")
        << QByteArray("<i><s>S</s><c>one\r\ntwo\r\nthree</c></i>\r\n<i><s>T</s><c>next</c></i>\r\n")
        << Cards{{u"one\r\ntwo\r\nthree"_qs, u"S"_qs}, {u"next"_qs, u"T"_qs}};
    QTest::newRow("record over lines with mixed breaks")
        << QByteArray("<i><s>S</s><c>a\rb\nc\r\n\r\nd</c></i>") << Cards{{u"a\rb\nc\r\n\r\nd"_qs, u"S"_qs}};
    QTest::newRow("source with a line break")
        << QByteArray("<i><s>line\none</s><c>Q</c></i>\n") << Cards{{u"Q"_qs, u"line\none"_qs}};
    QTest::newRow("record open at the end of the file")
        << QByteArray("<i><s>S</s><c>Q</c></i>\r\n<i><s>T</s><c>cut\r\noff")
        << Cards{{u"Q"_qs, u"S"_qs}, {e, e}};
    QTest::newRow("< inside a text") << QByteArray("<i><s>a<b</s><c>x < y <c></c></i>\r\n")
                                     << Cards{{u"x < y <c>"_qs, u"a<b"_qs}};
    QTest::newRow("source holding </s> comes back cut")
        << QByteArray("<i><s>ab</s>cd</s><c>Q</c></i>") << Cards{{u"Q"_qs, u"ab"_qs}};
    QTest::newRow("quotation holding </i> comes back empty")
        << QByteArray("<i><s>S</s><c>a</i>b</c></i>") << Cards{{e, u"S"_qs}};
    // A card that held U+0000 comes back without it, and every card after it comes back too.
    QTest::newRow("NUL bytes dropped")
        << withNul(
               "<i><s>S1</s><c>Q1</c></i>\r\n<i><s>S2</s><c>Q\0 2\0</c></i>\r\n<i><s>S3</s><c>Q3</c></i>\r\n")
        << Cards{{u"Q1"_qs, u"S1"_qs}, {u"Q 2"_qs, u"S2"_qs}, {u"Q3"_qs, u"S3"_qs}};
    QTest::newRow("escaped tags come back")
        << QByteArray("<i><s>a<\\/s>b<\\c></s><c><\\i>x<\\/i> <\\/c> <\\\\/c></c></i>\r\n")
        << Cards{{u"<i>x</i> </c> <\\/c>"_qs, u"a</s>b<c>"_qs}};
    QTest::newRow("backslash without a tag stays")
        << QByteArray("<i><s><\\x></s><c><\\ <\\/b> \\<c</c></i>\r\n")
        << Cards{{u"<\\ <\\/b> \\<c"_qs, u"<\\x>"_qs}};
    QTest::newRow("damaged record ends before the next record")
        << QByteArray("<i><s>S1</s><c>cut\r\n<i><s>S2</s><c>Q2</c></i>\r\n<i><s>S3</s><c>Q3</c></i>\r\n")
        << Cards{{e, e}, {u"Q2"_qs, u"S2"_qs}, {u"Q3"_qs, u"S3"_qs}};
    QTest::newRow("damaged record over lines ends before the next record")
        << QByteArray("<i><s>S1</s><c>one\ntwo\n<i><s>S2</s><c>Q2\nlines</c></i>\n")
        << Cards{{e, e}, {u"Q2\nlines"_qs, u"S2"_qs}};
    QTest::newRow("damaged record before a record open at the end")
        << QByteArray("<i><s>S1</s><c>one\r\n<i><s>S2</s><c>two") << Cards{{e, e}, {e, e}};
    // Lines that begin with "<i>" but not a record go on joining, as they always did.
    QTest::newRow("line beginning with <i> inside a text")
        << QByteArray("<i><s>S</s><c>a\r\n<i>b</c></i>\r\n") << Cards{{u"a\r\n<i>b"_qs, u"S"_qs}};
    QTest::newRow("invalid UTF-8 replaced") << QByteArray("<i><s>S</s><c>a\xFF"
                                                          "b</c></i>")
                                            << Cards{{u"a\uFFFDb"_qs, u"S"_qs}};
    QTest::newRow("byte order mark only at the start is skipped")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF<i><s>S</s><c>Q</c></i>") << Cards{{u"Q"_qs, u"S"_qs}};

    const QString longSource(70, u'출');
    const QString longCitation(2100, u'인');
    QTest::newRow("cut to 60 and 2048")
        << (u"<i><s>"_qs + longSource + u"</s><c>"_qs + longCitation + u"</c></i>"_qs).toUtf8()
        << Cards{{longCitation.left(2048), longSource.left(60)}};
    const QString pairAtCut = QString(59, u'a') + u"😀b"_qs;
    QTest::newRow("cut never keeps half a pair")
        << (u"<i><s>"_qs + pairAtCut + u"</s><c>Q</c></i>"_qs).toUtf8()
        << Cards{{u"Q"_qs, QString(59, u'a')}};
    const QString pairBeforeCut = QString(58, u'a') + u"😀b"_qs;
    QTest::newRow("pair before the cut kept")
        << (u"<i><s>"_qs + pairBeforeCut + u"</s><c>Q</c></i>"_qs).toUtf8()
        << Cards{{u"Q"_qs, pairBeforeCut.left(60)}};
}

void TestTaggedCardFile::readsRecords() {
    QFETCH(QByteArray, bytes);
    QFETCH(Cards, cards);
    QCOMPARE(decode(bytes), cards);
    TaggedRecordCounter whole;
    whole.add(bytes);
    QCOMPARE(whole.finish(), cards.size());
    // Counted a piece at a time, whatever the pieces' size.
    for (const qsizetype size : {1, 2, 3, 7, 64}) {
        TaggedRecordCounter counter;
        for (qsizetype at = 0; at < bytes.size(); at += size)
            counter.add(QByteArrayView(bytes).sliced(at, std::min(size, bytes.size() - at)));
        QCOMPARE(counter.finish(), cards.size());
    }
}

void TestTaggedCardFile::roundTripGivesTheSameCards_data() {
    QTest::addColumn<Cards>("cards");
    QTest::newRow("plain") << Cards{{u"사랑은 오래 참고"_qs, u"고린도전서"_qs}, {u"it's"_qs, u"O'Brien"_qs}};
    QTest::newRow("line breaks of every kind") << Cards{{u"첫 줄\r\n둘째 줄"_qs, u"A"_qs},
                                                        {u"a\nb"_qs, u"B"_qs},
                                                        {u"a\rb"_qs, u"C"_qs},
                                                        {u"\r\n\r\nstarts and ends\r\n"_qs, u"D"_qs},
                                                        {u"one"_qs, u"E"_qs}};
    QTest::newRow("tags and signs") << Cards{{u"<b>bold</b> < > & <i"_qs, u"<s"_qs}, {u"<c>"_qs, u"x"_qs}};
    QTest::newRow("empty texts") << Cards{{QString(), QString()}, {u"Q"_qs, QString()}, {QString(), u"S"_qs}};
    QTest::newRow("two-unit characters") << Cards{{u"😀 emoji"_qs, u"𝄞"_qs}};
    // Texts holding the tags come back whole, and no later backup adds to them.
    QTest::newRow("closing tags") << Cards{{u"a</c>b</i>c"_qs, u"x</s>y"_qs}, {u"next"_qs, u"N"_qs}};
    QTest::newRow("opening tags") << Cards{{u"<c>q"_qs, u"x<c>y"_qs}, {u"<i><s>"_qs, u"<s><i>"_qs}};
    QTest::newRow("tags only") << Cards{{u"</c></i>"_qs, u"</s><c>"_qs}, {u"</i>"_qs, u"</c>"_qs}};
    QTest::newRow("escaped forms") << Cards{{u"<\\/c> <\\\\\\i> <\\"_qs, u"<\\s>\\"_qs}};
    QTest::newRow("tag split by a line break") << Cards{{u"<\r\n/c>"_qs, u"<\n/s>"_qs}};
    QTest::newRow("record opening after line breaks")
        << Cards{{u"one\r\n<i><s>two</s><c>three</c></i>\r\nfour"_qs, u"S"_qs}, {u"after"_qs, u"T"_qs}};
    QTest::newRow("texts ending in a part of a tag")
        << Cards{{u"q<"_qs, u"s</"_qs}, {u"q</c"_qs, u"s<\\"_qs}, {u"q</i"_qs, u"s</s"_qs}};
    QTest::newRow("at the limits") << Cards{{QString(2047, u'가') + u'<', QString(56, u'a') + u"</s>"_qs}};
}

void TestTaggedCardFile::roundTripGivesTheSameCards() {
    QFETCH(Cards, cards);
    const QByteArray bytes = encode(cards);
    QCOMPARE(decode(bytes), cards);
    QCOMPARE(encode(decode(bytes)), bytes);
}

QTEST_GUILESS_MAIN(TestTaggedCardFile)
#include "test_taggedcardfile.moc"
