/*
 * Checks the tagged text format of the backups in both directions, from cards to bytes and back.
 * Two ways of reading are held apart: the plain one turns damaged or stray lines into empty cards,
 * while ReadTaggedBackup leaves them out and counts them. The plain results must also agree with
 * TaggedRecordCounter and TaggedRecordSplitter, which take the file in pieces and give their full
 * result only after finish. Further tests bound the memory used on a huge file of zeros and show
 * that writing, reading and writing again gives the same bytes.
 */
#include "backup/TaggedCardFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/resource.h>

using namespace quotarium;

namespace {
using Cards = QList<std::pair<QString, QString>>;

// The pairs hold the quotation first and the source second, while a record in the file has the
// source first; AppendTaggedRecord does the swap. The byte order mark has to be put in by the
// caller, as here, before the first record.
QByteArray encode(const Cards& cards) {
    QByteArray out = TaggedFileBom().toByteArray();
    for (const auto& [citation, source] : cards)
        AppendTaggedRecord(out, citation, source);
    return out;
}

// All the bytes of a literal, NUL bytes included.
template <std::size_t N> QByteArray withNul(const char (&text)[N]) {
    // N counts the closing NUL of the literal too, so N - 1 leaves that one out: a literal of
    // three characters has N = 4 and gives 3 bytes.
    return QByteArray(text, N - 1);
}

// The most memory the process has held so far.
long peakResidentKiB() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives this figure in KiB. It is a high-water mark that never falls, so a difference of
    // two calls shows growth beyond the earlier peak and not the memory in use now.
    return usage.ru_maxrss;
}

// Reads the whole file at once, first cut into records and then each record into a card. The
// result serves as the reference in the round trip and in readsRecords.
Cards decode(const QByteArray& bytes) {
    Cards cards;
    for (const QString& record : TaggedFileRecords(bytes)) {
        const Card card = TaggedRecordCard(record);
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
    void backupKeepsOnlyWholeRecords_data();
    void backupKeepsOnlyWholeRecords();
    void fileOfZerosIsNotHeldInMemory();
    void roundTripGivesTheSameCards_data();
    void roundTripGivesTheSameCards();
};

void TestTaggedCardFile::writesRecordsByteForByte_data() {
    QTest::addColumn<Cards>("cards");
    QTest::addColumn<QByteArray>("bytes");
    // A backup of no cards is still three bytes long, the UTF-8 byte order mark, so an empty
    // collection does not give an empty file.
    QTest::newRow("no card") << Cards{} << QByteArray("\xEF\xBB\xBF");
    QTest::newRow("three cards") << Cards{{u"Q1"_qs, u"S1"_qs}, {u"Q2"_qs, u"S2"_qs}, {u"Q3"_qs, u"S3"_qs}}
                                 << QByteArray("\xEF\xBB\xBF"
                                               "<i><s>S1</s><c>Q1</c></i>\r\n"
                                               "<i><s>S2</s><c>Q2</c></i>\r\n"
                                               "<i><s>S3</s><c>Q3</c></i>\r\n");
    // The format escapes nothing but its own tags, so quotes, ampersands, other HTML and line
    // breaks go in raw. The CR LF inside the quotation is the same pair that ends a record, which
    // is why a reader cannot simply take one line for one record.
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
    // A backslash goes in right after the opening sign of each of the six tags: the opening and
    // closing forms of i, s and c. This keeps a text from ending its own field or record when it
    // is read.
    QTest::newRow("every tag in both texts")
        << Cards{{u"a<i>b</i>c<s>d</s>e<c>f</c>"_qs, u"<i></i><s></s><c></c>"_qs}}
        << QByteArray("\xEF\xBB\xBF<i><s><\\i><\\/i><\\s><\\/s><\\c><\\/c></s>"
                      "<c>a<\\i>b<\\/i>c<\\s>d<\\/s>e<\\c>f<\\/c></c></i>\r\n");
    // A text that already looks escaped gets one more backslash, so one becomes two and two become
    // three. The reader takes one away again; without this step an escaped tag and a text that
    // merely looks like one could not be told apart.
    QTest::newRow("escaped forms get one more backslash")
        << Cards{{u"<\\/c> <\\\\i>"_qs, u"<\\s>"_qs}}
        << QByteArray("\xEF\xBB\xBF<i><s><\\\\s></s><c><\\\\/c> <\\\\\\i></c></i>\r\n");
    // The reader takes a line that starts with the opening of i and s as the start of a new
    // record, even while another is open. Left unescaped, this quotation would be cut off after
    // its first line.
    QTest::newRow("record opening after a line break")
        << Cards{{u"one\r\n<i><s>two"_qs, u"S"_qs}}
        << QByteArray("\xEF\xBB\xBF<i><s>S</s><c>one\r\n<\\i><\\s>two</c></i>\r\n");
    QTest::newRow("NUL dropped") << Cards{{QString(u"a\0b"_qs), QString(u"\0S\0"_qs)}}
                                 << QByteArray("\xEF\xBB\xBF<i><s>S</s><c>ab</c></i>\r\n");
    // The NUL has to go before the tags are looked for. With the NUL inside, the text holds no
    // tag; without it, it holds the closing tag of c, which must then be escaped.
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
    // A null QString compares equal to an empty one, so this stands for both texts of an empty
    // card.
    const QString e;
    QTest::newRow("empty file") << QByteArray() << Cards{};
    QTest::newRow("only a byte order mark") << QByteArray("\xEF\xBB\xBF") << Cards{};
    // Neither the byte order mark nor the break after the last record is required.
    QTest::newRow("no byte order mark, last line without break")
        << QByteArray("<i><s>S1</s><c>Q1</c></i>\r\n<i><s>S2</s><c>Q2</c></i>")
        << Cards{{u"Q1"_qs, u"S1"_qs}, {u"Q2"_qs, u"S2"_qs}};
    QTest::newRow("CR only") << QByteArray(
                                    "\xEF\xBB\xBF<i><s>S1</s><c>Q1</c></i>\r<i><s>S2</s><c>Q2</c></i>\r")
                             << Cards{{u"Q1"_qs, u"S1"_qs}, {u"Q2"_qs, u"S2"_qs}};
    QTest::newRow("LF only") << QByteArray("<i><s>S1</s><c>Q1</c></i>\n<i><s>S2</s><c>Q2</c></i>\n")
                             << Cards{{u"Q1"_qs, u"S1"_qs}, {u"Q2"_qs, u"S2"_qs}};
    // The plain reader keeps a place for the blank line, giving three cards here, while the break
    // after the last record adds none. ReadTaggedBackup treats blank lines differently and passes
    // over them.
    QTest::newRow("empty line in the middle is an empty card")
        << QByteArray("<i><s>S1</s><c>Q1</c></i>\r\n\r\n<i><s>S2</s><c>Q2</c></i>\r\n")
        << Cards{{u"Q1"_qs, u"S1"_qs}, {e, e}, {u"Q2"_qs, u"S2"_qs}};
    QTest::newRow("line outside a record is an empty card")
        << QByteArray("header\r\n<i><s>S</s><c>Q</c></i>\r\n") << Cards{{e, e}, {u"Q"_qs, u"S"_qs}};
    // The break after "one" does not end the record, since its closing tag has not come yet. The
    // lines are joined with the breaks they had, CR LF included.
    QTest::newRow("record over three lines, CR LF kept")
        << QByteArray("<i><s>S</s><c>one\r\ntwo\r\nthree</c></i>\r\n<i><s>T</s><c>next</c></i>\r\n")
        << Cards{{u"one\r\ntwo\r\nthree"_qs, u"S"_qs}, {u"next"_qs, u"T"_qs}};
    QTest::newRow("record over lines with mixed breaks")
        << QByteArray("<i><s>S</s><c>a\rb\nc\r\n\r\nd</c></i>") << Cards{{u"a\rb\nc\r\n\r\nd"_qs, u"S"_qs}};
    QTest::newRow("source with a line break")
        << QByteArray("<i><s>line\none</s><c>Q</c></i>\n") << Cards{{u"Q"_qs, u"line\none"_qs}};
    // The source of the last record is complete, but the record never closes, so it becomes an
    // empty card and not a card with half a quotation.
    QTest::newRow("record open at the end of the file")
        << QByteArray("<i><s>S</s><c>Q</c></i>\r\n<i><s>T</s><c>cut\r\noff")
        << Cards{{u"Q"_qs, u"S"_qs}, {e, e}};
    QTest::newRow("< inside a text") << QByteArray("<i><s>a<b</s><c>x < y <c></c></i>\r\n")
                                     << Cards{{u"x < y <c>"_qs, u"a<b"_qs}};
    // The source ends at its first closing tag, so "ab" is kept and "cd" is lost. This is what
    // happens to a text that was written without escaping.
    QTest::newRow("source holding </s> comes back cut")
        << QByteArray("<i><s>ab</s>cd</s><c>Q</c></i>") << Cards{{u"Q"_qs, u"ab"_qs}};
    QTest::newRow("quotation holding </i> comes back empty")
        << QByteArray("<i><s>S</s><c>a</i>b</c></i>") << Cards{{e, u"S"_qs}};
    // A card that held U+0000 comes back without it, and every card after it comes back too.
    QTest::newRow("NUL bytes dropped")
        << withNul(
               "<i><s>S1</s><c>Q1</c></i>\r\n<i><s>S2</s><c>Q\0 2\0</c></i>\r\n<i><s>S3</s><c>Q3</c></i>\r\n")
        << Cards{{u"Q1"_qs, u"S1"_qs}, {u"Q 2"_qs, u"S2"_qs}, {u"Q3"_qs, u"S3"_qs}};
    // Reading takes exactly one backslash off an escaped tag: where the quotation ends with two
    // backslashes inside a tag, one is left, and where there is one, the plain tag comes back.
    QTest::newRow("escaped tags come back")
        << QByteArray("<i><s>a<\\/s>b<\\c></s><c><\\i>x<\\/i> <\\/c> <\\\\/c></c></i>\r\n")
        << Cards{{u"<i>x</i> </c> <\\/c>"_qs, u"a</s>b<c>"_qs}};
    QTest::newRow("backslash without a tag stays")
        << QByteArray("<i><s><\\x></s><c><\\ <\\/b> \\<c</c></i>\r\n")
        << Cards{{u"<\\ <\\/b> \\<c"_qs, u"<\\x>"_qs}};
    // The cut record would otherwise swallow the two good ones behind it. It ends where the next
    // line opens a record, so the result is one empty card followed by the cards Q2 and Q3.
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
    // The literal is broken in two after FF because the letter b is a hexadecimal digit and would
    // be taken into the escape. The byte FF can never occur in UTF-8 and comes back as U+FFFD.
    QTest::newRow("invalid UTF-8 replaced") << QByteArray("<i><s>S</s><c>a\xFF"
                                                          "b</c></i>")
                                            << Cards{{u"a\uFFFDb"_qs, u"S"_qs}};
    QTest::newRow("byte order mark only at the start is skipped")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF<i><s>S</s><c>Q</c></i>") << Cards{{u"Q"_qs, u"S"_qs}};

    // The editor's typing limits are no business of the reader: a long title and a long highlight
    // come back whole, a character of two units included.
    const QString longSource = QString(85, u'출') + u"😀b"_qs;
    // The emoji takes two UTF-16 units, so this text is 3997 + 2 = 3999 units long, and the source
    // above is 85 + 2 + 1 = 88.
    const QString longCitation = QString(3997, u'인') + u"😀"_qs;
    QTest::newRow("texts longer than the editor's limits whole")
        << (u"<i><s>"_qs + longSource + u"</s><c>"_qs + longCitation + u"</c></i>"_qs).toUtf8()
        << Cards{{longCitation, longSource}};
}

void TestTaggedCardFile::readsRecords() {
    QFETCH(QByteArray, bytes);
    QFETCH(Cards, cards);
    QCOMPARE(decode(bytes), cards);
    // The counter must agree with the number of cards, and the empty cards that stand for damaged
    // or blank lines count as well.
    TaggedRecordCounter whole;
    whole.add(bytes);
    QCOMPARE(whole.finish(), cards.size());
    // Split and counted a piece at a time, whatever the pieces' size.
    for (const qsizetype size : {1, 2, 3, 7, 64}) {
        // Counter and splitter carry state from one piece to the next, so each size starts with
        // new ones. With pieces of one byte, tags, CR LF pairs and multi-byte characters are all
        // cut between calls.
        TaggedRecordCounter counter;
        Cards split;
        TaggedRecordSplitter splitter([&](QByteArrayView record) {
            // The record arrives as a view that owns no bytes, so it is turned into a QString
            // here, inside the callback, and not kept for later.
            const Card card = TaggedRecordCard(QString::fromUtf8(record));
            split.append({card.citation, card.source});
        });
        for (qsizetype at = 0; at < bytes.size(); at += size) {
            // The last piece may be shorter: 10 bytes in pieces of 7 are passed as 7 and then 3.
            // Without std::min, sliced would reach past the end.
            const QByteArrayView piece = QByteArrayView(bytes).sliced(at, std::min(size, bytes.size() - at));
            counter.add(piece);
            splitter.add(piece);
        }
        QCOMPARE(counter.finish(), cards.size());
        // A record still open when the bytes run out can be handed over only now, so the list must
        // not be compared before this call.
        splitter.finish();
        QCOMPARE(split, cards);
    }
}

void TestTaggedCardFile::backupKeepsOnlyWholeRecords_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Cards>("cards");
    QTest::addColumn<int>("skipped");
    const QByteArray two("<i><s>S1</s><c>Q1</c></i>\r\n<i><s>S2</s><c>Q2</c></i>\r\n");
    const Cards twoCards{{u"Q1"_qs, u"S1"_qs}, {u"Q2"_qs, u"S2"_qs}};
    QTest::newRow("whole records") << (TaggedFileBom().toByteArray() + two) << twoCards << 0;
    // Both tags are there with nothing between them, which makes a real card with empty texts. The
    // plain reader gives the same empty card for a damaged line, but here the two are told apart.
    QTest::newRow("empty texts are a whole record")
        << QByteArray("<i><s></s><c></c></i>\r\n") << Cards{{QString(), QString()}} << 0;
    QTest::newRow("empty file") << QByteArray() << Cards{} << 0;
    QTest::newRow("only a byte order mark") << QByteArray("\xEF\xBB\xBF") << Cards{} << 0;
    QTest::newRow("only NUL bytes") << QByteArray(100000, '\0') << Cards{} << 0;
    // The text has four lines. The blank one is passed over and the other three are counted as
    // skipped.
    QTest::newRow("a text file") << QByteArray("# Notes\n\nSome text <b>bold</b>.\n- item\n") << Cards{} << 3;
    QTest::newRow("blank lines are no records")
        << (QByteArray("\r\n  \t\r\n") + two + "\r\n\r\n") << twoCards << 0;
    QTest::newRow("line outside a record") << (QByteArray("header\r\n") + two) << twoCards << 1;
    // The cut record runs over two lines but counts as one skipped record, not as two.
    QTest::newRow("record cut off at the end") << (two + "<i><s>S3</s><c>cut\r\noff") << twoCards << 1;
    QTest::newRow("damaged record before the next")
        << (QByteArray("<i><s>S0</s><c>cut\r\n") + two) << twoCards << 1;
    QTest::newRow("record without a source") << (two + "<i><c>Q3</c></i>\r\n") << twoCards << 1;
    QTest::newRow("record without a quotation") << (two + "<i><s>S3</s></i>\r\n") << twoCards << 1;
    // The plain reader still saves the source of such a record and leaves its quotation empty;
    // here the record is not whole, so it is left out altogether.
    QTest::newRow("quotation holding an unescaped </i>")
        << (two + "<i><s>S3</s><c>a</i>b</c></i>\r\n") << twoCards << 1;
    QTest::newRow("records over lines") << QByteArray("<i><s>S</s><c>one\r\ntwo</c></i>\r\nstray\r\n")
                                        << Cards{{u"one\r\ntwo"_qs, u"S"_qs}} << 1;
}

// A restore takes only what a backup writes: a whole record is a card, anything else is counted and
// left out.
void TestTaggedCardFile::backupKeepsOnlyWholeRecords() {
    QFETCH(QByteArray, bytes);
    QFETCH(Cards, cards);
    QFETCH(int, skipped);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"b.tagdb"_qs);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    // Closing flushes the buffered bytes, so the reader below, which opens the path anew, finds
    // the complete file.
    file.close();
    TaggedBackup backup;
    QString error;
    // Damage is no failure: the call succeeds even for a file without one good record, and the
    // count of skipped records tells the rest.
    QVERIFY(ReadTaggedBackup(path, backup, error));
    Cards read;
    for (const Card& card : backup.cards)
        read.append({card.citation, card.source});
    QCOMPARE(read, cards);
    QCOMPARE(backup.skipped, qsizetype(skipped));
}

// A file of nothing but NUL bytes is read a piece at a time and gives no card, without holding the
// file in memory.
void TestTaggedCardFile::fileOfZerosIsNotHeldInMemory() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"zeros.tagdb"_qs);
    constexpr qint64 size = 256 * 1024 * 1024;
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(size)); // a sparse file: no disk taken
    file.close();
    // Taken after the file is made, so that the setup does not count. Both readers below share the
    // allowance of 32 * 1024 KiB, which is 32 MiB or an eighth of the file's 256 MiB.
    const long before = peakResidentKiB();
    TaggedBackup backup;
    QString error;
    QVERIFY(ReadTaggedBackup(path, backup, error));
    QVERIFY(backup.cards.isEmpty());
    QCOMPARE(backup.skipped, 0);
    QList<Card> cards;
    QVERIFY(ReadTaggedCardFile(path, cards, error));
    QVERIFY(cards.isEmpty());
    // Far less than the file: a few pieces at most.
    QCOMPARE_LT(peakResidentKiB() - before, 32 * 1024);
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
    // Not a tag, because a line break stands inside it. It must neither be escaped nor become a
    // tag when the lines of the record are joined.
    QTest::newRow("tag split by a line break") << Cards{{u"<\r\n/c>"_qs, u"<\n/s>"_qs}};
    QTest::newRow("record opening after line breaks")
        << Cards{{u"one\r\n<i><s>two</s><c>three</c></i>\r\nfour"_qs, u"S"_qs}, {u"after"_qs, u"T"_qs}};
    // The writer's own closing tag follows directly on these endings, so the file holds runs such
    // as an opening sign followed by another one. The unfinished part must stay with the text and
    // the tag behind it must still be found.
    QTest::newRow("texts ending in a part of a tag")
        << Cards{{u"q<"_qs, u"s</"_qs}, {u"q</c"_qs, u"s<\\"_qs}, {u"q</i"_qs, u"s</s"_qs}};
    // The quotation has 2047 + 1 = 2048 units and the source 56 + 4 = 60. Escaping makes the
    // source one unit longer in the file, so a length measured before the backslash is removed
    // would be wrong.
    QTest::newRow("at the limits") << Cards{{QString(2047, u'가') + u'<', QString(56, u'a') + u"</s>"_qs}};
    QTest::newRow("longer than the editor's limits") << Cards{
        {QString(3990, u'가') + u"</c>\r\n끝"_qs, u"제목: 부제 (저자1, 저자2) "_qs + QString(70, u'a')}};
}

void TestTaggedCardFile::roundTripGivesTheSameCards() {
    QFETCH(Cards, cards);
    const QByteArray bytes = encode(cards);
    QCOMPARE(decode(bytes), cards);
    QCOMPARE(encode(decode(bytes)), bytes);
}

QTEST_GUILESS_MAIN(TestTaggedCardFile)
#include "test_taggedcardfile.moc"
