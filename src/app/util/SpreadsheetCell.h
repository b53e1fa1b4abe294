#pragma once

#include <QString>
#include <QStringView>

namespace quotarium {

// Spreadsheet programs run a cell that begins with "=", "+", "-", "@", a tab or a carriage return as a
// formula. A text written to a CSV file goes out inert: when it begins with such a character, after a
// run of "'" of any length (none included), one more "'" goes in front, which the spreadsheet shows as
// nothing but the text. The program's own reader takes that "'" away again, so every text comes back as
// it was: a text that already began with "'" and a formula start gains and loses one "'" like any other.
QString InertSpreadsheetCell(QStringView text);
// The text of a cell as it was before InertSpreadsheetCell; a cell that did not go through it (a run of
// "'" not followed by a formula start) stays as it stands.
QString SpreadsheetCellText(QStringView cell);

} // namespace quotarium
