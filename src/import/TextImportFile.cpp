#include "import/TextImportFile.h"

#include "app/SettingsRecord.h"
#include "app/util/TextHelpers.h"

#include <QFile>
#include <QStringDecoder>

namespace quotarium {

namespace {

bool decodeStrictly(const char* encoding, const QByteArray& bytes, QString& text) {
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        return false;
    text = decoder.decode(bytes);
    // Code page 949 has no replacement character of its own: one in the text marks a byte the
    // converter could not read, whether or not it reported the fault.
    return !decoder.hasError() && !text.contains(QChar::ReplacementCharacter);
}

DecodedText decodeDetected(const QByteArray& bytes) {
    static const QByteArray bom("\xEF\xBB\xBF", 3);
    DecodedText out;
    // Windows Notepad's "Unicode" and "Unicode big endian" start with a UTF-16 byte-order mark.
    const bool littleEndian = bytes.startsWith("\xFF\xFE");
    if (littleEndian || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(littleEndian ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                             QStringDecoder::Flag::Stateless);
        out.text = utf16.decode(QByteArrayView(bytes).sliced(2));
        out.encoding = TextEncoding::Utf16;
        return out;
    }
    const QByteArray body = bytes.startsWith(bom) ? bytes.mid(3) : bytes;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    out.text = utf8.decode(body);
    if (!utf8.hasError())
        return out;
    // A file with a UTF-8 byte-order mark says what it is, even with a damaged byte in it.
    QString cp949;
    if (!bytes.startsWith(bom) && decodeStrictly(SettingsRecord::fontNameEncoding(), body, cp949)) {
        out.text = cp949;
        out.encoding = TextEncoding::Cp949;
        return out;
    }
    out.encoding = TextEncoding::Utf8WithReplacements;
    return out;
}

} // namespace

DecodedText DecodeImportText(const QByteArray& bytes) {
    DecodedText out = decodeDetected(bytes);
    // A NUL would end a card's text early wherever it is read again; no card holds one.
    out.text.remove(QChar(u'\0'));
    return out;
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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.ok = false;
        result.errorText = QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString());
        return result;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.ok = false;
        result.errorText = QStringLiteral("Cannot read file \"%1\". %2").arg(path, file.errorString());
        return result;
    }
    const DecodedText decoded = DecodeImportText(bytes);
    result.encoding = decoded.encoding;
    result.lines = SplitImportLines(decoded.text);
    return result;
}

} // namespace quotarium
