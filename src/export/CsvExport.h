#pragma once

#include "export/CardExport.h"

#include <QString>
#include <QStringList>
#include <QStringView>

namespace quotarium {

// Cards as a table in the column layout that highlight services export and read, one card a row.
// The file is written by LineFileWriter: UTF-8 with a byte-order mark (spreadsheets take the file
// as UTF-8 only with it) and CR LF after every row.

// The columns, in their order.
QStringList CsvColumns();
// The first row: the column names.
QString CsvHeaderRow();

// A field as RFC 4180 writes it: a text holding a comma, a double quote, a CR or an LF goes in double
// quotes with every inner double quote doubled; any other text goes in as it is.
QString CsvField(QStringView text);

// A source of the form "Title (Author)" split back into its two parts: the author is the last
// parenthesised group, its brackets balanced, after " (" at the end of the source. Only a split that
// joins back into the very same source counts; any other source is all title.
struct BookTitleAndAuthor {
    QString title;
    QString author;
};
BookTitleAndAuthor SplitTitleAndAuthor(const QString& source);

// One card's row: the quotation under "Highlight", the source under "Book Title" and "Book Author",
// every other field empty. Each text is made inert first (InertSpreadsheetCell: a "'" before a text
// that begins like a formula), which the highlight CSV reader takes away again; a text that does not
// begin like a formula goes in as it is. A line break inside the quotation stays inside its quoted
// field.
QString CsvCardRow(QStringView citation, const QString& source);

// "보이는 인용구를 CSV로 저장하기 (CSV)": the cards the list shows as one table, "cards.csv" in the data
// folder, or "cards_<search>.csv" after a search; the name is cut at a whole character to fit a file
// system's names.
class ListedCsvExport : public CardExport {
public:
    explicit ListedCsvExport(const ExportContext& context);

    static QString SavedMessage(const QString& path, int count);
    static QString TablePath(const QString& dataDir, const QString& searchText);

    ExportedCards cards() const override;
    QString fileName(const ExportPage& page) const override;
    QStringList header(const ExportPage& page) const override;
    QString row(const Card& card) const override;
    QString savedMessage(const QString& where, int count, int files) const override;

private:
    const QString path_;
};

} // namespace quotarium
