#include "export/MarkdownExport.h"

namespace quotarium {

namespace {
constexpr char LineEnd[] = "\r\n";

QStringList LinesOf(QStringView text) {
    QString joined = text.toString();
    joined.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    joined.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return joined.split(QLatin1Char('\n'));
}

bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// The position of the mark that makes the line something other than text, or -1. Up to three
// leading spaces still let a mark count.
qsizetype BlockMarkAt(const QString& line) {
    qsizetype at = 0;
    while (at < line.size() && at < 3 && line[at] == u' ')
        ++at;
    if (at >= line.size())
        return -1;
    switch (line[at].unicode()) {
    case u'#':
    case u'>':
    case u'-':
    case u'+':
    case u'*':
    case u'=':
    case u'_':
    case u'`':
    case u'~':
    case u'<':
        return at;
    default:
        break;
    }
    // "1." or "1)" begins an ordered list item: the mark after the digits is escaped.
    qsizetype digits = at;
    while (digits < line.size() && IsDigit(line[digits]))
        ++digits;
    if (digits > at && digits < line.size() && (line[digits] == u'.' || line[digits] == u')'))
        return digits;
    return -1;
}
} // namespace

QString MarkdownHeading(QStringView source) {
    const QString text = LinesOf(source).join(QLatin1Char(' ')).trimmed();
    return text.isEmpty() ? QStringLiteral("#") : QStringLiteral("# ") + text;
}

QStringList MarkdownQuoteLines(QStringView citation) {
    QStringList out;
    for (QString line : LinesOf(citation)) {
        if (line.trimmed().isEmpty()) {
            out << QStringLiteral(">");
            continue;
        }
        const qsizetype mark = BlockMarkAt(line);
        if (mark >= 0)
            line.insert(mark, QLatin1Char('\\'));
        out << QStringLiteral("> ") + line;
    }
    return out;
}

MarkdownPageWriter::MarkdownPageWriter(const QString& path, QStringView source)
    : writer_(path)
    , heading_(MarkdownHeading(source)) {
}

bool MarkdownPageWriter::open() {
    if (!writer_.open())
        return false;
    addLine(heading_);
    return !writer_.failed();
}

void MarkdownPageWriter::addQuote(QStringView citation) {
    addLine(QStringView());
    for (const QString& line : MarkdownQuoteLines(citation))
        addLine(line);
}

bool MarkdownPageWriter::commit() {
    return writer_.commit();
}

void MarkdownPageWriter::addLine(QStringView line) {
    // After a failure the writer ignores the rest; the result reports the first reason.
    if (writer_.failed())
        return;
    writer_.write(line.toUtf8());
    writer_.write(LineEnd, 2);
}

} // namespace quotarium
