#include "export/MarkdownExport.h"

#include "app/util/TextHelpers.h"
#include "export/ExportFileName.h"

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

bool IsSpaceOrTab(QChar c) {
    return c == u' ' || c == u'\t';
}

// Characters that start or end something inline wherever they stand: emphasis, code, links and
// images, autolinks and HTML, entities' neighbours, and the marks of the common extensions (tables,
// strikethrough, maths) that note programs add.
bool EscapedEverywhere(QChar c) {
    switch (c.unicode()) {
    case u'\\':
    case u'`':
    case u'*':
    case u'_':
    case u'[':
    case u']':
    case u'<':
    case u'>':
    case u'!':
    case u'#':
    case u'|':
    case u'~':
    case u'$':
        return true;
    default:
        return false;
    }
}

// Where a mark at the start of a line would make it a list item, a rule or a heading underline: "-",
// "+" and "=" at the start, or the "." or ")" after leading digits ("1." and "1)" begin an ordered
// list). The marks escaped everywhere need nothing more. -1 when there is none.
qsizetype LineStartMarkAt(QStringView line) {
    if (line.isEmpty())
        return -1;
    if (line[0] == u'-' || line[0] == u'+' || line[0] == u'=')
        return 0;
    qsizetype digits = 0;
    while (digits < line.size() && IsDigit(line[digits]))
        ++digits;
    if (digits > 0 && digits < line.size() && (line[digits] == u'.' || line[digits] == u')'))
        return digits;
    return -1;
}
} // namespace

QString MarkdownText(QStringView line) {
    // Spaces and tabs at either end would be dropped (or, four of them, start a code block): they go
    // in as character references, which count as text.
    qsizetype begin = 0;
    while (begin < line.size() && IsSpaceOrTab(line[begin]))
        ++begin;
    qsizetype end = line.size();
    while (end > begin && IsSpaceOrTab(line[end - 1]))
        --end;
    const auto reference = [](QChar c) {
        return c == u'\t' ? QStringLiteral("&#9;") : QStringLiteral("&#32;");
    };
    QString out;
    out.reserve(line.size() + line.size() / 4 + 8);
    for (qsizetype i = 0; i < begin; ++i)
        out += reference(line[i]);
    const QStringView body = line.sliced(begin, end - begin);
    const qsizetype mark = begin == 0 ? LineStartMarkAt(body) : -1;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        if (c == u'&')
            out += QStringLiteral("&amp;");
        else if (EscapedEverywhere(c) || i == mark)
            out += u'\\' + QString(c);
        else
            out += c;
    }
    for (qsizetype i = end; i < line.size(); ++i)
        out += reference(line[i]);
    return out;
}

QString MarkdownHeading(QStringView source) {
    const QString text = TrimControl(LinesOf(source).join(QLatin1Char(' ')));
    return text.isEmpty() ? QStringLiteral("#") : QStringLiteral("# ") + MarkdownText(text);
}

QStringList MarkdownQuoteLines(QStringView citation) {
    QStringList lines = LinesOf(citation);
    // A paragraph cannot end in a line break: line breaks at the very end are left out.
    while (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    if (lines.isEmpty())
        return {QStringLiteral(">")};
    QStringList out;
    out.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = QStringLiteral("> ") + MarkdownText(lines[i]);
        // A backslash at the end of a line is a hard line break: the quotation stays one paragraph
        // with its lines, an empty line included, where they were.
        if (i + 1 < lines.size())
            line += u'\\';
        out << line;
    }
    return out;
}

MarkdownPagesExport::MarkdownPagesExport(const ExportContext& context)
    : dataDir_(context.paths.dataDir) {
}

QString MarkdownPagesExport::PagePath(const QString& dataDir, const QString& source, int number) {
    return dataDir + QLatin1Char('/') + CappedExportFileName(u"md_", source, u".md", number);
}

QString MarkdownPagesExport::fileName(const ExportPage& page) const {
    return PagePath(dataDir_, page.source, page.number);
}

// A mark in front of the "#" keeps some readers from seeing the heading.
bool MarkdownPagesExport::byteOrderMark() const {
    return false;
}

QStringList MarkdownPagesExport::header(const ExportPage& page) const {
    return {MarkdownHeading(page.source)};
}

QString MarkdownPagesExport::row(const Card& card) const {
    // A blank line before each block quote.
    return QString::fromLatin1(LineEnd) + MarkdownQuoteLines(card.citation).join(QLatin1String(LineEnd));
}

QString SourceMarkdownExport::SavedMessage(const QString& path, int count) {
    return path + ExportMessageBreak() + QString::number(count) +
           QStringLiteral("개의 인용구를 Markdown 파일로 저장했습니다!");
}

ExportedCards SourceMarkdownExport::cards() const {
    return ExportedCards::OfSource;
}

QString SourceMarkdownExport::confirmText() const {
    return QStringLiteral("위 출처에 해당하는 모든 자료를 Markdown 형식으로 저장합니다.");
}

QString SourceMarkdownExport::savedMessage(const QString& where, int count, int) const {
    return SavedMessage(where, count);
}

QString ListedMarkdownExport::SavedMessage(const QString& folder, int count, int pages) {
    return folder + ExportMessageBreak() + QString::number(count) +
           QStringLiteral("개의 인용구를 출처별 Markdown 파일 ") + QString::number(pages) +
           QStringLiteral("개로 저장했습니다!");
}

QString ListedMarkdownExport::FailedMessage(const QStringList& failures, const QString& folder, int count,
                                            int pages) {
    return QString::number(failures.size()) + QStringLiteral("개의 Markdown 파일을 저장하지 못했습니다:") +
           QLatin1Char('\r') + failures.join(QLatin1Char('\r')) + ExportMessageBreak() +
           SavedMessage(folder, count, pages);
}

ExportedCards ListedMarkdownExport::cards() const {
    return ExportedCards::ListedBySource;
}

QString ListedMarkdownExport::savedMessage(const QString& where, int count, int files) const {
    return SavedMessage(where, count, files);
}

QString ListedMarkdownExport::failedFilesMessage(const QStringList& failures, const QString& folder,
                                                 int count, int files) const {
    return FailedMessage(failures, folder, count, files);
}

} // namespace quotarium
