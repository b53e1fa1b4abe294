#include "import/HighlightEntry.h"

namespace quotarium {

QString DecodeUtf8File(QByteArrayView bytes) {
    if (bytes.startsWith(QByteArrayView("\xEF\xBB\xBF", 3)))
        bytes = bytes.sliced(3);
    return QString::fromUtf8(bytes);
}

QString CleanImportedText(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20)
        --end;
    QString out = text.sliced(begin, end - begin).toString();
    out.remove(QChar(0));
    // A line break is one "\n", as the card editor keeps it.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out.normalized(QString::NormalizationForm_C);
}

QString TitleAndAuthor(QStringView title, QStringView author) {
    const QString cleanTitle = CleanImportedText(title);
    const QString cleanAuthor = CleanImportedText(author);
    if (cleanAuthor.isEmpty())
        return cleanTitle;
    if (cleanTitle.isEmpty())
        return cleanAuthor;
    return cleanTitle + QStringLiteral(" (") + cleanAuthor + QLatin1Char(')');
}

} // namespace quotarium
