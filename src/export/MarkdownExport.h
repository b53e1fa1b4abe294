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

// The heading of a source's page; a source's line breaks become spaces, and an empty source gives
// a heading without text.
QString MarkdownHeading(QStringView source);

// A quotation as a block quote: every line of it (CR LF, CR and LF all end a line) behind "> ", an
// empty line as ">" alone, so the block holds together. A line that Markdown would read as the start
// of something else (a heading, a nested quote, a list item, a rule, a code fence, an HTML block)
// has a backslash in front of that mark, so the quotation shows as written.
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
