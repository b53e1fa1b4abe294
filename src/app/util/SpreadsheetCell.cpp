/*
 * Adds and removes the single "'" that keeps a cell from running as a formula; both directions ask
 * formulaAfterQuotes, so reading undoes exactly what writing did.
 */
#include "app/util/SpreadsheetCell.h"

namespace quotarium {

namespace {

bool startsFormula(QChar c) {
    return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r';
}

// Whether the text, past its leading "'", begins with a formula start.
bool formulaAfterQuotes(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == u'\'')
        ++i;
    return i < text.size() && startsFormula(text[i]);
}

} // namespace

QString InertSpreadsheetCell(QStringView text) {
    if (!formulaAfterQuotes(text))
        return text.toString();
    return u'\'' + text.toString();
}

QString SpreadsheetCellText(QStringView cell) {
    // Without the test for a leading "'", a cell "=1" would lose its "=".
    if (cell.startsWith(u'\'') && formulaAfterQuotes(cell))
        return cell.mid(1).toString();
    return cell.toString();
}

} // namespace quotarium
