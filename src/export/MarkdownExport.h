#pragma once

#include "app/util/FileWriter.h"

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

// One page, streamed through the shared file writer: the heading when opened, each quotation after a
// blank line. The old file stays whole until commit() succeeds.
class MarkdownPageWriter {
public:
    MarkdownPageWriter(const QString& path, QStringView source);

    bool open();
    void addQuote(QStringView citation);
    bool commit();

    FileWriteResult result() const { return writer_.result(); }
    QString path() const { return writer_.path(); }

private:
    void addLine(QStringView line);

    FileWriter writer_;
    const QString heading_;
};

} // namespace quotarium
