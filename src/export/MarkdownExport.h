#pragma once

#include "export/CardExport.h"

#include <QString>
#include <QStringList>
#include <QStringView>

namespace quotarium {

// Markdown pages of cards for note programs that keep a folder of Markdown files: one page per
// source, "# " and the source as its heading, then each quotation as a block quote, a blank line
// between the blocks. The pages are UTF-8 without a byte-order mark (a mark in front of the "#"
// keeps some readers from seeing the heading) and every line ends with CR LF, as the program's
// other text files do.

// A text as Markdown shows it as written: a backslash before every mark that would start or end
// something inline ("\\", "`", "*", "_", "[", "]", "<", ">", "!", "#", "|", "~", "$"), "&" as "&amp;"
// (so no character reference is read), a backslash before a "-", "+" or "=" at the start and before
// the "." or ")" after leading digits (a list item, a rule, a heading underline), and the spaces and
// tabs at either end as "&#32;" and "&#9;", which Markdown would otherwise drop. One line: the caller
// breaks the text first.
QString MarkdownText(QStringView line);

// The heading of a source's page; a source's line breaks become spaces, the ends are trimmed, and an
// empty source gives a heading without text.
QString MarkdownHeading(QStringView source);

// A quotation as a block quote of one paragraph: every line of it (CR LF, CR and LF all end a line)
// behind "> ", and every line but the last ending in a backslash, Markdown's hard line break, so the
// lines, empty ones too, show where they were. Line breaks at the very end are left out (a paragraph
// cannot end in one); an empty quotation is ">" alone.
QStringList MarkdownQuoteLines(QStringView citation);

// A Markdown page of cards: "md_<source>.md" in the data folder, headed by the source, each quotation
// a block quote after a blank line. The name is cut at a whole character to fit a file system's names.
class MarkdownPagesExport : public CardExport {
public:
    explicit MarkdownPagesExport(const ExportContext& context);

    // The page of a source; a number above 1 gives the numbered twin of a name an earlier page of the
    // run took.
    static QString PagePath(const QString& dataDir, const QString& source, int number = 1);

    QString fileName(const ExportPage& page) const override;
    bool byteOrderMark() const override;
    QStringList header(const ExportPage& page) const override;
    QString row(const Card& card) const override;

protected:
    const QString dataDir_;
};

// "이 출처의 인용구를 Markdown으로 저장하기 (MD)": every card of one confirmed source as one page, named
// and headed by the confirmed source.
class SourceMarkdownExport : public MarkdownPagesExport {
public:
    using MarkdownPagesExport::MarkdownPagesExport;

    static QString SavedMessage(const QString& path, int count);

    ExportedCards cards() const override;
    QString confirmText() const override;
    QString savedMessage(const QString& where, int count, int files) const override;
};

// "보이는 인용구를 출처별 Markdown으로 저장하기 (MD)": the cards the list shows, one page per source; two
// sources that clean to one name in one run get numbered pages, so no page of the run replaces another.
class ListedMarkdownExport : public MarkdownPagesExport {
public:
    using MarkdownPagesExport::MarkdownPagesExport;

    static QString SavedMessage(const QString& folder, int count, int pages);
    static QString FailedMessage(const QStringList& failures, const QString& folder, int count, int pages);

    ExportedCards cards() const override;
    QString savedMessage(const QString& where, int count, int files) const override;
    QString failedFilesMessage(const QStringList& failures, const QString& folder, int count,
                               int files) const override;
};

} // namespace quotarium
