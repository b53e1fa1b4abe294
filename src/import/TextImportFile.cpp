#include "import/TextImportFile.h"

#include "app/SettingsRecord.h"
#include "app/util/FileReader.h"
#include "app/util/TextHelpers.h"

#include <QStringDecoder>

namespace quotarium {

namespace {

QString decodeWith(const char* encoding, QByteArrayView bytes, bool* faultless = nullptr) {
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    if (!decoder.isValid()) {
        // Only a Qt built without ICU lacks these; Latin-1 is the closest it has.
        if (faultless)
            *faultless = false;
        return QString::fromLatin1(bytes);
    }
    QString text = decoder.decode(bytes);
    // Code page 949 has no replacement character of its own: one in the text marks a byte the
    // converter could not read, whether or not it reported the fault.
    if (faultless)
        *faultless = !decoder.hasError() && !text.contains(QChar::ReplacementCharacter);
    return text;
}

bool isLatinLetter(uchar c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

const QByteArray Utf8Bom("\xEF\xBB\xBF", 3);
const QByteArray Utf16LeBom("\xFF\xFE", 2);
const QByteArray Utf16BeBom("\xFE\xFF", 2);

QString decodeUtf16(QByteArrayView bytes, bool littleEndian) {
    QStringDecoder decoder(littleEndian ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                           QStringDecoder::Flag::Stateless);
    return decoder.decode(bytes);
}

DecodedText decodeDetected(const QByteArray& bytes) {
    DecodedText out;
    // Windows Notepad's "Unicode" and "Unicode big endian" start with a UTF-16 byte-order mark.
    const bool littleEndian = bytes.startsWith(Utf16LeBom);
    if (littleEndian || bytes.startsWith(Utf16BeBom)) {
        out.text = decodeUtf16(QByteArrayView(bytes).sliced(2), littleEndian);
        out.encoding = TextEncoding::Utf16;
        return out;
    }
    const bool utf8Bom = bytes.startsWith(Utf8Bom);
    const QByteArrayView body = QByteArrayView(bytes).sliced(utf8Bom ? 3 : 0);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    out.text = utf8.decode(body);
    // A file with a UTF-8 byte-order mark says what it is, even with a damaged byte in it.
    if (!utf8.hasError() || utf8Bom)
        return out;
    if (LooksLikeKorean(body)) {
        bool faultless = false;
        QString text = decodeWith(SettingsRecord::fontNameEncoding(), body, &faultless);
        if (faultless) {
            out.text = std::move(text);
            out.encoding = TextEncoding::Cp949;
            return out;
        }
    }
    out.text = decodeWith("windows-1252", body);
    out.encoding = TextEncoding::Windows1252;
    return out;
}

} // namespace

bool LooksLikeKorean(QByteArrayView bytes) {
    // A character of code page 949 is a lead byte 0x81-0xFE and a trail byte. Both in 0xA1-0xFE is
    // KS X 1001: with the lead in 0xB0-0xC8 one of its 2,350 Hangul syllables, which make nearly all
    // of any Korean text, else a symbol, a jamo or a hanja. A trail below 0xA1 (a Latin letter among
    // them) is one of the 8,822 syllables Microsoft added: Korean text seldom uses them, but a
    // Windows-1252 text makes one of nearly every typographic mark or capital accented letter that a
    // letter follows ("It’s" reads "It뭩"). Two accented letters side by side make a hanja or a
    // syllable of KS X 1001, and these sit inside a Latin word, where Korean words seldom stand.
    const qsizetype size = bytes.size();
    qsizetype total = 0;
    qsizetype common = 0;
    qsizetype added = 0;
    qsizetype wordLike = 0;
    qsizetype i = 0;
    while (i < size) {
        if (uchar(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        // A run of characters of two bytes, with no ASCII between them.
        const qsizetype runStart = i;
        qsizetype runLength = 0;
        bool lastCommon = false;
        while (i < size && uchar(bytes[i]) >= 0x80) {
            if (i + 1 >= size)
                return false;
            const uchar lead = bytes[i];
            const uchar trail = bytes[i + 1];
            if (lead == 0x80 || lead == 0xFF)
                return false;
            if (trail >= 0xA1 && trail <= 0xFE) {
                lastCommon = lead >= 0xB0 && lead <= 0xC8;
                // Leads 0x81-0xA0 pair with any trail: those are added syllables too.
                if (lead < 0xA1)
                    ++added;
            } else if (lead <= 0xC6 && (isLatinLetter(trail) || (trail >= 0x81 && trail <= 0xA0))) {
                lastCommon = false;
                ++added;
            } else {
                return false;
            }
            common += lastCommon ? 1 : 0;
            ++runLength;
            i += 2;
        }
        total += runLength;
        // A Korean word stands between spaces, digits or marks, or at most touches Latin letters on
        // one side ("IT기업"); a word of one character is a Hangul syllable touching none.
        const bool letterBefore = runStart > 0 && isLatinLetter(bytes[runStart - 1]);
        const bool letterAfter = i < size && isLatinLetter(bytes[i]);
        if (runLength > 1 ? !(letterBefore && letterAfter) : lastCommon && !letterBefore && !letterAfter)
            wordLike += runLength;
    }
    return total > 0 && 4 * added <= common && 2 * wordLike >= total;
}

DecodedText DecodeImportText(const QByteArray& bytes) {
    DecodedText out = decodeDetected(bytes);
    // A NUL would end a card's text early wherever it is read again; no card holds one.
    out.text.remove(QChar(u'\0'));
    return out;
}

QString DecodeImportTextAs(const QByteArray& bytes, TextEncoding encoding) {
    QString text;
    switch (encoding) {
    case TextEncoding::Utf8: {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = utf8.decode(QByteArrayView(bytes).sliced(bytes.startsWith(Utf8Bom) ? 3 : 0));
        break;
    }
    case TextEncoding::Utf16: {
        bool littleEndian = true;
        QByteArrayView body(bytes);
        if (bytes.startsWith(Utf16LeBom) || bytes.startsWith(Utf16BeBom)) {
            littleEndian = bytes.startsWith(Utf16LeBom);
            body = body.sliced(2);
        } else {
            qsizetype zerosEven = 0;
            qsizetype zerosOdd = 0;
            for (qsizetype i = 0; i < body.size(); ++i) {
                if (body[i] == 0)
                    ++((i % 2) ? zerosOdd : zerosEven);
            }
            littleEndian = zerosOdd >= zerosEven;
        }
        text = decodeUtf16(body, littleEndian);
        break;
    }
    case TextEncoding::Cp949:
        // The converter drops a lead byte that ends the bytes, with no trace; a line feed after it,
        // never a trail byte, makes it a replacement character as any other byte it cannot read.
        text = decodeWith(SettingsRecord::fontNameEncoding(), bytes + '\n');
        text.chop(1);
        break;
    case TextEncoding::Windows1252:
        text = decodeWith("windows-1252", bytes);
        break;
    }
    text.remove(QChar(u'\0'));
    return text;
}

QStringList SplitImportLines(QStringView text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    const auto take = [&](qsizetype end) {
        QString line = TrimControl(text.mid(start, end - start));
        if (line.size() > ImportLineMaxLength) {
            // The cut never leaves half of a character made of two code units.
            qsizetype cut = ImportLineMaxLength;
            if (line.at(cut - 1).isHighSurrogate())
                --cut;
            line.truncate(cut);
        }
        if (!line.isEmpty())
            lines << line;
    };
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        take(i);
        if (c == u'\r' && i + 1 < size && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        take(size);
    return lines;
}

QString StripListDash(const QString& row) {
    const QString trimmed = TrimControl(row);
    if (trimmed.startsWith(QStringLiteral("- ")))
        return TrimControl(QStringView(trimmed).mid(2));
    return row;
}

TextImportFileResult ReadTextImportFile(const QString& path) {
    TextImportFileResult result;
    const FileReadResult file = ReadRegularFile(path);
    if (!file.ok) {
        result.ok = false;
        result.errorText = file.errorText;
        return result;
    }
    const DecodedText decoded = DecodeImportText(file.bytes);
    result.encoding = decoded.encoding;
    result.bytes = file.bytes;
    result.lines = SplitImportLines(decoded.text);
    return result;
}

} // namespace quotarium
