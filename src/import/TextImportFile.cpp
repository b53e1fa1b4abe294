#include "import/TextImportFile.h"

#include "app/SettingsRecord.h"
#include "app/util/FileReader.h"
#include "app/util/TextHelpers.h"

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

} // namespace

DecodedText DecodeImportText(const QByteArray& bytes) {
    static const QByteArray bom("\xEF\xBB\xBF", 3);
    const QByteArray body = bytes.startsWith(bom) ? bytes.mid(3) : bytes;
    DecodedText out;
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
    result.lines = SplitImportLines(decoded.text);
    return result;
}

} // namespace quotarium
