/*
 * Turns cards into the rows of one CSV table and names its file. ListedCsvExport fixes its path
 * when it is built, then answers the CardExport calls from that path and the card passed in, so no
 * state changes between rows. For a row, the source is first split into title and author, then
 * each text is made inert and last of all quoted for CSV.
 */
#include "export/CsvExport.h"

#include "app/util/SpreadsheetCell.h"
#include "export/ExportFileName.h"

namespace quotarium {

QStringList CsvColumns() {
    return {QStringLiteral("Highlight"),      QStringLiteral("Book Title"),    QStringLiteral("Book Author"),
            QStringLiteral("Amazon Book ID"), QStringLiteral("Note"),          QStringLiteral("Color"),
            QStringLiteral("Tags"),           QStringLiteral("Location Type"), QStringLiteral("Location"),
            QStringLiteral("Highlighted at"), QStringLiteral("Document tags")};
}

QString CsvHeaderRow() {
    return CsvColumns().join(QLatin1Char(','));
}

QString CsvField(QStringView text) {
    bool quoted = false;
    for (const QChar c : text) {
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n') {
            quoted = true;
            break;
        }
    }
    if (!quoted)
        return text.toString();
    QString out;
    // The 2 is for the outer quotes; doubled inner quotes make the string grow further.
    out.reserve(text.size() + 2);
    out += u'"';
    for (const QChar c : text) {
        if (c == u'"')
            out += u'"';
        out += c;
    }
    out += u'"';
    return out;
}

BookTitleAndAuthor SplitTitleAndAuthor(const QString& source) {
    const BookTitleAndAuthor whole{source, QString()};
    if (!source.endsWith(u')'))
        return whole;
    // The opening bracket that the last closing one belongs to.
    int depth = 0;
    // Stays -1 when the brackets do not balance. In "Title (A (B))" the scan from the end reaches
    // depth 2, passes the inner bracket at 9 and stops at 6, so the author keeps its own brackets.
    qsizetype open = -1;
    for (qsizetype i = source.size() - 1; i >= 0; --i) {
        if (source[i] == u')') {
            ++depth;
        } else if (source[i] == u'(') {
            if (--depth == 0) {
                open = i;
                break;
            }
        }
    }
    // Below 2 there is no room for a title and the space after it. This test comes first so that
    // open - 1 is a valid index.
    if (open < 2 || source[open - 1] != u' ')
        return whole;
    // The 2 takes off both brackets: with 13 characters and open at 6, the author is the 5
    // characters from 7, "A (B)".
    BookTitleAndAuthor split{source.left(open - 1), source.mid(open + 1, source.size() - open - 2)};
    if (split.title.trimmed().isEmpty() || split.author.trimmed().isEmpty())
        return whole;
    return split;
}

QString CsvCardRow(QStringView citation, const QString& source) {
    const BookTitleAndAuthor book = SplitTitleAndAuthor(source);
    // Fields 3 to 10 stay empty, so a row ends in eight commas and matches the header's eleven
    // columns.
    QStringList fields(CsvColumns().size());
    // A text that begins like a formula would run as one in a spreadsheet: each cell goes out inert.
    fields[0] = CsvField(InertSpreadsheetCell(citation));
    fields[1] = CsvField(InertSpreadsheetCell(book.title));
    fields[2] = CsvField(InertSpreadsheetCell(book.author));
    return fields.join(QLatin1Char(','));
}

ListedCsvExport::ListedCsvExport(const ExportContext& context)
    : path_(TablePath(context.paths.dataDir, context.searchActive ? context.searchText : QString())) {
}

QString ListedCsvExport::SavedMessage(const QString& path, int count) {
    return path + ExportMessageBreak() + QString::number(count) +
           QStringLiteral("개의 인용구를 CSV 파일로 저장했습니다!");
}

QString ListedCsvExport::TablePath(const QString& dataDir, const QString& searchText) {
    // A search of spaces alone counts as none. The search "a b/c" gives "_a b/c", which ends up as
    // cards_ab_c.csv.
    const QString search = searchText.trimmed();
    const QString name = search.isEmpty() ? QString() : QLatin1Char('_') + search;
    return dataDir + QLatin1Char('/') + CappedExportFileName(u"cards", name, u".csv");
}

ExportedCards ListedCsvExport::cards() const {
    return ExportedCards::Listed;
}

QString ListedCsvExport::fileName(const ExportPage&) const {
    return path_;
}

QStringList ListedCsvExport::header(const ExportPage&) const {
    return {CsvHeaderRow()};
}

QString ListedCsvExport::row(const Card& card) const {
    return CsvCardRow(card.citation, card.source);
}

QString ListedCsvExport::savedMessage(const QString& where, int count, int) const {
    return SavedMessage(where, count);
}

} // namespace quotarium
