/*
 * Brings imported bytes and strings into the one form that cards keep, and builds a book's source
 * line from parts cleaned the same way.
 */
#include "import/HighlightEntry.h"

namespace quotarium {

QString DecodeUtf8File(QByteArrayView bytes) {
    if (bytes.startsWith(QByteArrayView("\xEF\xBB\xBF", 3)))
        bytes = bytes.sliced(3);
    return QString::fromUtf8(bytes);
}

QString CleanImportedText(QStringView text) {
    return CleanImportedText(text.toString());
}

QString CleanImportedText(QString text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    // A text of nothing but blanks moves `begin` up to `end`, and the removal below leaves it
    // empty.
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    // The tail goes first, because removing the head would shift `end`.
    if (end < text.size())
        text.truncate(end);
    if (begin > 0)
        text.remove(0, begin);
    if (text.contains(QChar(0)))
        text.remove(QChar(0));
    // A line break is one "\n", as the card editor keeps it.
    if (text.contains(QLatin1Char('\r'))) {
        // CR LF must go before the lone CR, or "a\r\nb" would end up with two line breaks.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }
    return text.normalized(QString::NormalizationForm_C);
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
