#pragma once

#include "import/CardReader.h"
#include "import/HighlightEntry.h"

#include <QByteArrayView>
#include <QList>
#include <QStringList>

namespace quotarium {

struct CsvRecord {
    QStringList fields;
    int line = 0;       // the line it begins on
    bool ended = false; // a line end closed it, not the end of the text
};

// The records of a UTF-8 CSV text (RFC 4180), one at a time: fields separated by commas, records by
// CR LF, LF or CR; a field in double quotes may hold commas, line breaks and doubled quotes. A quote
// inside a field that does not begin with one is an ordinary character. A leading byte-order mark is
// skipped. Only the record being read is held, beside the text.
class CsvReader {
public:
    explicit CsvReader(QByteArrayView text);

    // The next record; false when the text has no more.
    bool next(CsvRecord& record);
    bool atEnd() const { return pos_ >= text_.size(); }
    // The line where a quoted field opened that the text ended inside, or 0.
    int unclosedQuoteLine() const { return unclosedQuoteLine_; }
    // The lines where text followed a field's closing quote (it is kept in the field): a quote inside a
    // quoted field that was not doubled, after which fields and records may have run together.
    const QList<int>& textAfterQuoteLines() const { return textAfterQuoteLines_; }

private:
    QByteArrayView text_;
    qsizetype pos_ = 0;
    int line_ = 1;
    int unclosedQuoteLine_ = 0;
    QList<int> textAfterQuoteLines_;
    QByteArray field_;
};

// The highlight CSV that highlight services export, with the header
// "Highlight, Book Title, Book Author, Amazon Book ID, Note, Color, Tags, Location Type, Location,
// Highlighted at, Document tags": the columns are found by their names (in any order, any case), and
// only "Highlight" is required. Each row gives its highlight with the source "Book Title (Book
// Author)"; a row with only a note gives a note. Left out: a row that repeats the header (two exports
// joined into one file) and a heading row, whose note is ".h1" to ".h6" (the service's mark of a
// book's part or chapter title, highlighted for its structure, not for a card).
//
// Damage read past is told in the warnings with its line: a file that ends inside a quoted field or
// inside its last row before all the columns (cut off: that row is marked maybe cut), and text after
// a closing quote.
HighlightReadResult ReadHighlightCsv(QByteArrayView bytes);

// "CSV 가져오기": a highlight CSV picked in the open dialog.
extern const CardReader HighlightCsvReader;

} // namespace quotarium
