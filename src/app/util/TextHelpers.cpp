#include "app/util/TextHelpers.h"

#include <algorithm>

namespace quotarium {

namespace {

bool isTrimmed(QChar c) {
    return c.unicode() <= 0x20;
}

} // namespace

QString TrimControl(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmed(text[begin]))
        ++begin;
    while (end > begin && isTrimmed(text[end - 1]))
        --end;
    return text.mid(begin, end - begin).toString();
}

QString OneLine(const QString& text) {
    const auto isBreak = [](QChar c) {
        return c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029);
    };
    // Most texts have no line break: they are handed back shared, without a copy (list rows call
    // this on every paint).
    if (std::none_of(text.cbegin(), text.cend(), isBreak))
        return text;
    QString line;
    line.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue; // the LF that follows becomes the one space
        line.append(isBreak(text[i]) ? QChar(u' ') : text[i]);
    }
    return line;
}

QString DateStamp() {
    return DateStamp(QDate::currentDate());
}

QString DateStamp(const QDate& date) {
    QString year = QString::number(date.year());
    if (year.size() <= 2)
        year.prepend(QStringLiteral("20"));
    return year +
           QStringLiteral("%1%2").arg(date.month(), 2, 10, QChar(u'0')).arg(date.day(), 2, 10, QChar(u'0'));
}

QString TextBetweenTags(QStringView text, QStringView tag) {
    const QString open = u'<' + tag.toString() + u'>';
    const QString close = QStringLiteral("</") + tag.toString() + u'>';
    const qsizetype openAt = text.indexOf(open);
    const qsizetype closeAt = text.indexOf(close);
    if (openAt < 0 || closeAt < 0)
        return {};
    const qsizetype start = openAt + open.size();
    if (closeAt < start)
        return {};
    return text.mid(start, closeAt - start).toString();
}

bool EndsWithChar(QStringView mark, QStringView text) {
    if (text.isEmpty())
        return false;
    return text.right(1) == mark;
}

bool EndsWithText(QStringView ending, QStringView text) {
    // Spelled out: QStringView::endsWith treats a null text differently from an empty one.
    if (ending.isEmpty())
        return true;
    if (ending.size() > text.size())
        return false;
    return text.right(ending.size()) == ending;
}

bool InSlashList(QStringView item, QStringView list) {
    QStringView current;
    QStringView rest;
    QString trimmedLast; // owns the trimmed last element that `current` may point into
    const auto split = [&](QStringView from) {
        const qsizetype slash = from.indexOf(u'/');
        if (slash >= 0) {
            current = from.left(slash);
            rest = from.mid(slash + 1);
            return true;
        }
        return false;
    };

    if (!split(list)) {
        current = list; // a list without "/" is one element, compared untrimmed
        rest = {};
    }
    for (;;) {
        if (TrimControl(current).isEmpty())
            return false;
        if (current == item)
            return true;
        if (rest.isEmpty())
            return false;
        if (!split(rest)) {
            trimmedLast = TrimControl(rest);
            current = trimmedLast;
            rest = {};
        }
    }
}

} // namespace quotarium
