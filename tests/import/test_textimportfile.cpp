#include "app/SettingsRecord.h"
#include "import/TextImportFile.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using namespace quotarium;

Q_DECLARE_METATYPE(quotarium::TextEncoding)

namespace {

QByteArray cp949(const QString& text) {
    QStringEncoder encoder(SettingsRecord::fontNameEncoding());
    return encoder.encode(text);
}

QByteArray windows1252(const QString& text) {
    QStringEncoder encoder("windows-1252");
    return encoder.encode(text);
}

const QByteArray Bom("\xEF\xBB\xBF", 3);

// Windows Notepad's "Unicode" (UTF-16LE) and "Unicode big endian", each with its byte-order mark.
QByteArray utf16(const QString& text, bool bigEndian) {
    QStringEncoder encoder(bigEndian ? QStringEncoder::Utf16BE : QStringEncoder::Utf16LE);
    return (bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE")) + QByteArray(encoder.encode(text));
}

QStringList lines(std::initializer_list<const char*> texts) {
    QStringList out;
    for (const char* text : texts)
        out << QString::fromUtf8(text);
    return out;
}

} // namespace

class TestTextImportFile : public QObject {
    Q_OBJECT

private slots:
    void decoding_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<TextEncoding>("encoding");
        const QString hangul = QStringLiteral("사랑은 오래 참고 똠방각하 햏");
        QTest::newRow("UTF-8") << hangul.toUtf8() << hangul << TextEncoding::Utf8;
        QTest::newRow("UTF-8 with BOM") << Bom + hangul.toUtf8() << hangul << TextEncoding::Utf8;
        QTest::newRow("BOM only") << Bom << QString() << TextEncoding::Utf8;
        QTest::newRow("empty") << QByteArray() << QString() << TextEncoding::Utf8;
        QTest::newRow("ASCII") << QByteArray("plain - text\r\n") << QStringLiteral("plain - text\r\n")
                               << TextEncoding::Utf8;
        // Syllables outside EUC-KR (똠, 햏) need the Windows code page, not its EUC subset.
        QTest::newRow("code page 949") << cp949(hangul + QStringLiteral("\r\nabc"))
                                       << hangul + QStringLiteral("\r\nabc") << TextEncoding::Cp949;
        // 0xFF is neither UTF-8 nor a lead byte of code page 949.
        QTest::newRow("neither") << QByteArray("ab\xFF\xFE"
                                               "cd")
                                 << QStringLiteral("abÿþcd") << TextEncoding::Windows1252;
        // A lead byte of code page 949 at the very end has no second byte.
        QTest::newRow("code page 949 cut short")
            << cp949(QStringLiteral("가나")).left(3) << QStringLiteral("°¡³") << TextEncoding::Windows1252;
        // The byte-order mark says UTF-8: a damaged byte after it is replaced, not read as code page 949.
        QTest::newRow("BOM and a bad byte")
            << Bom + QByteArray("a\xB0\xA1") << QStringLiteral("a\uFFFD\uFFFD") << TextEncoding::Utf8;
        const QString mixed = QStringLiteral("첫째 줄 It’s\r\n\U0001F600 둘째");
        QTest::newRow("UTF-16LE with BOM") << utf16(mixed, false) << mixed << TextEncoding::Utf16;
        QTest::newRow("UTF-16BE with BOM") << utf16(mixed, true) << mixed << TextEncoding::Utf16;
        QTest::newRow("UTF-16LE, ASCII only") << utf16(QStringLiteral("one\r\ntwo"), false)
                                              << QStringLiteral("one\r\ntwo") << TextEncoding::Utf16;
        QTest::newRow("UTF-16LE BOM only") << utf16(QString(), false) << QString() << TextEncoding::Utf16;
        // No card may hold U+0000: it is dropped wherever the file has it.
        QTest::newRow("UTF-8 with NUL") << QByteArrayLiteral("a\0b\r\n\0\0\r\n가\0")
                                        << QStringLiteral("ab\r\n\r\n가") << TextEncoding::Utf8;
        QTest::newRow("UTF-16 with NUL") << utf16(QStringLiteral("a") + QChar(0) + QStringLiteral("b"), false)
                                         << QStringLiteral("ab") << TextEncoding::Utf16;
        QTest::newRow("code page 949 with NUL")
            << cp949(QStringLiteral("사랑은")) + QByteArray(1, 0) + cp949(QStringLiteral(" 오래 참고"))
            << QStringLiteral("사랑은 오래 참고") << TextEncoding::Cp949;

        // Korean texts in code page 949: words of common syllables, with or without hanja, Latin
        // letters, jamo or a rare syllable, from a whole file down to one syllable.
        const QStringList korean = {
            QStringLiteral("배움에는 끝이 없다.\r\n천 리 길도 한 걸음부터 시작된다.\r\n"
                           "오늘 할 일을 내일로 미루지 마라.\r\n"),
            QStringLiteral("學而時習之 不亦說乎: 배우고 때로 익히면 또한 기쁘지 아니한가"),
            QStringLiteral("論語 學而篇"),
            QStringLiteral("IT기업의 DNA를 바꾸다"),
            QStringLiteral("ㅋㅋㅋ 정말 좋다"),
            QStringLiteral("10대\r\n맨 섬\r\n(초)"),
            QStringLiteral("꿈"),
            QStringLiteral("뷁! 그 말에 모두 웃었다"),
        };
        for (const QString& text : korean)
            QTest::addRow("code page 949: %s", qPrintable(text.left(12).simplified()))
                << cp949(text) << text << TextEncoding::Cp949;

        // Western texts saved as Windows-1252 (or Latin-1, its subset). Several are valid code page 949
        // byte for byte, a typographic mark or accented letter with the next letter making one of its
        // rare syllables ("It’s" would read "It뭩"), or two accented letters one of its hanja.
        const QStringList western = {
            QStringLiteral("It’s"),
            QStringLiteral("rock’n’roll—really"),
            QStringLiteral("Don’t we’re “Hello"),
            QStringLiteral("café\r\n"),
            QStringLiteral("créée"),
            QStringLiteral("Ärger im Öl"),
            QStringLiteral("“Don’t,” she said — “it’s only rock’n’roll…”"),
            QStringLiteral("Über allen Gipfeln ist Ruh’, in allen Wipfeln spürest du kaum einen Hauch."),
            QStringLiteral("L’été dernier, nous sommes allés à la mer.\r\nÇa va? Garçon!"),
            QStringLiteral("A canção do coração não é só tristeza."),
            QStringLiteral("¿Dónde está? ¡Qué día! Prix: 25 € © ™ ½"),
            QStringLiteral("Þetta er íslenska: fæðing, góður, þjóð, ævintýri."),
        };
        for (const QString& text : western)
            QTest::addRow("Windows-1252: %s", qPrintable(text.left(12).simplified()))
                << windows1252(text) << text << TextEncoding::Windows1252;
    }
    void decoding() {
        QFETCH(QByteArray, bytes);
        QFETCH(TextEncoding, encoding);
        const DecodedText decoded = DecodeImportText(bytes);
        QTEST(decoded.text, "text");
        QCOMPARE(decoded.encoding, encoding);
    }

    // The user's choice of encoding reads the same bytes again, whatever they look like.
    void decodingAs_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<TextEncoding>("encoding");
        QTest::addColumn<QString>("text");
        const QString korean = QStringLiteral("가을 하늘 It’s\r\n둘째 줄");
        QTest::newRow("UTF-8, its BOM skipped") << Bom + korean.toUtf8() << TextEncoding::Utf8 << korean;
        QTest::newRow("UTF-8 over Latin-1")
            << windows1252(QStringLiteral("café")) << TextEncoding::Utf8 << QStringLiteral("caf\uFFFD");
        QTest::newRow("UTF-16LE, its BOM skipped") << utf16(korean, false) << TextEncoding::Utf16 << korean;
        QTest::newRow("UTF-16BE, its BOM skipped") << utf16(korean, true) << TextEncoding::Utf16 << korean;
        // Without a byte-order mark, the byte order is the one that puts the zero bytes of the ASCII
        // characters high.
        QTest::newRow("UTF-16LE without BOM") << utf16(korean, false).mid(2) << TextEncoding::Utf16 << korean;
        QTest::newRow("UTF-16BE without BOM") << utf16(korean, true).mid(2) << TextEncoding::Utf16 << korean;
        QTest::newRow("UTF-16 of an odd length")
            << utf16(QStringLiteral("ab"), false) + 'c' << TextEncoding::Utf16 << QStringLiteral("ab\uFFFD");
        // Code page 949 for Korean that the guess leaves to Windows-1252: one syllable inside Latin
        // letters.
        QTest::newRow("code page 949 chosen")
            << cp949(QStringLiteral("ID키")) << TextEncoding::Cp949 << QStringLiteral("ID키");
        QTest::newRow("code page 949 over Windows-1252")
            << windows1252(QStringLiteral("It’s")) << TextEncoding::Cp949 << QStringLiteral("It뭩");
        QTest::newRow("code page 949, a byte it cannot read")
            << QByteArray("a\xB0 b") << TextEncoding::Cp949 << QStringLiteral("a\uFFFD b");
        QTest::newRow("code page 949 cut short")
            << cp949(QStringLiteral("가나")).left(3) << TextEncoding::Cp949 << QStringLiteral("가\uFFFD");
        QTest::newRow("Windows-1252 over code page 949")
            << cp949(QStringLiteral("가")) << TextEncoding::Windows1252 << QStringLiteral("°¡");
        QTest::newRow("Windows-1252 over UTF-8")
            << QStringLiteral("é").toUtf8() << TextEncoding::Windows1252 << QStringLiteral("Ã©");
        QTest::newRow("no NUL in UTF-8")
            << QByteArrayLiteral("a\0b") << TextEncoding::Utf8 << QStringLiteral("ab");
        QTest::newRow("no NUL in UTF-16")
            << utf16(QStringLiteral("a") + QChar(0) + QStringLiteral("b"), false).mid(2)
            << TextEncoding::Utf16 << QStringLiteral("ab");
        QTest::newRow("no NUL in code page 949")
            << QByteArrayLiteral("\xB0\xA1\0") << TextEncoding::Cp949 << QStringLiteral("가");
        QTest::newRow("no NUL in Windows-1252")
            << QByteArrayLiteral("\0caf\xE9") << TextEncoding::Windows1252 << QStringLiteral("café");
    }
    void decodingAs() {
        QFETCH(QByteArray, bytes);
        QFETCH(TextEncoding, encoding);
        QTEST(DecodeImportTextAs(bytes, encoding), "text");
    }

    // Windows-1252 comes from the ICU that Qt is built with; its marks in 0x80-0x9F are what set it
    // apart from Latin-1.
    void windows1252IsAvailable() {
        QStringDecoder decoder("windows-1252", QStringDecoder::Flag::Stateless);
        QVERIFY(decoder.isValid());
        QCOMPARE(decoder.decode(QByteArray("\x80\x85\x92\x93\x94\x96\x97\x99\xE9\xFF")),
                 QStringLiteral("€…’“”–—™éÿ"));
        QVERIFY(!decoder.hasError());
    }

    void splitting_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("CR LF") << "a\r\nb\r\n" << lines({"a", "b"});
        QTest::newRow("LF") << "a\nb" << lines({"a", "b"});
        QTest::newRow("CR") << "a\rb\r" << lines({"a", "b"});
        QTest::newRow("mixed and blank") << "\r\n a \n\n\r\t\r\nb  \r\r\n  " << lines({"a", "b"});
        QTest::newRow("only blanks") << " \r\n\t\n  " << QStringList();
        QTest::newRow("inner spaces kept") << "  one  two  " << lines({"one  two"});
        QTest::newRow("ideographic space kept")
            << QStringLiteral("\u3000말\u3000 ") << QStringList{QStringLiteral("\u3000말\u3000")};
        QTest::newRow("quotes and dashes") << "- it's \"so\"" << lines({"- it's \"so\""});
        QTest::newRow("duplicates") << "x\nx\nx" << lines({"x", "x", "x"});
        QTest::newRow("no line end") << "last" << lines({"last"});
    }
    void splitting() {
        QFETCH(QString, text);
        QTEST(SplitImportLines(text), "lines");
    }

    void longLinesAreCut() {
        const QString long1 = QString(3000, u'가');
        const QStringList lines =
            SplitImportLines(QStringLiteral("   ") + long1 + QStringLiteral("\n  short"));
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], QString(ImportLineMaxLength, u'가'));
        QCOMPARE(lines[1], QStringLiteral("short"));
        // A character of two code units that would be cut in half is left out whole.
        const QString pair = QString::fromUcs4(U"\U0001F600");
        const QString line = QString(ImportLineMaxLength - 1, u'a') + pair + QStringLiteral("tail");
        QCOMPARE(SplitImportLines(line), QStringList{QString(ImportLineMaxLength - 1, u'a')});
        const QString fits = QString(ImportLineMaxLength - 2, u'a') + pair + QStringLiteral("tail");
        QCOMPARE(SplitImportLines(fits), QStringList{QString(ImportLineMaxLength - 2, u'a') + pair});
    }

    void stripDash_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("stripped");
        QTest::newRow("dash and word") << "- 단어"
                                       << "단어";
        QTest::newRow("spaces around") << "  -   단어  "
                                       << "단어";
        QTest::newRow("no space after dash") << "-단어"
                                             << "-단어";
        QTest::newRow("two dashes") << "- - 단어"
                                    << "- 단어";
        QTest::newRow("dash only") << "- "
                                   << "- ";
        QTest::newRow("dash in middle") << "가 - 나"
                                        << "가 - 나";
        QTest::newRow("untrimmed kept as is") << " 가 "
                                              << " 가 ";
        QTest::newRow("en dash") << QStringLiteral("\u2013 단어") << QStringLiteral("\u2013 단어");
    }
    void stripDash() {
        QFETCH(QString, row);
        QTEST(StripListDash(row), "stripped");
    }

    void readsFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("인용.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(cp949(QStringLiteral("첫째 줄\r\n\r\n  둘째 줄  \r\n")));
        file.close();
        const TextImportFileResult read = ReadTextImportFile(path);
        QVERIFY(read.ok);
        QCOMPARE(read.encoding, TextEncoding::Cp949);
        // The bytes stay with the lines, so that they can be read again in another encoding.
        QCOMPARE(read.bytes, cp949(QStringLiteral("첫째 줄\r\n\r\n  둘째 줄  \r\n")));
        QCOMPARE(read.lines, QStringList({QStringLiteral("첫째 줄"), QStringLiteral("둘째 줄")}));

        const TextImportFileResult missing = ReadTextImportFile(dir.filePath(QStringLiteral("없음.txt")));
        QVERIFY(!missing.ok);
        QVERIFY(missing.errorText.contains(QStringLiteral("없음.txt")));
        const TextImportFileResult folder = ReadTextImportFile(dir.path());
        QVERIFY(!folder.ok);
    }
};

QTEST_GUILESS_MAIN(TestTextImportFile)
#include "test_textimportfile.moc"
