#pragma once

#include <QMessageBox>
#include <QString>

class QLabel;
class QWidget;

namespace quotarium {

// Every message box of the program goes through here. Messages often carry a source, a quotation
// or a file name, so the text is always shown as it stands (plain text): "<b>" or "&amp;" in a
// user's text must never turn into markup.

// A Yes/No box with Yes as the default; true when the user answers Yes.
bool AskYesNoBox(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text);
// A box with one OK button.
void ShowMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text);

// A label that shows whatever text it is given as plain text (dialog labels, status panels).
void ShowAsPlainText(QLabel* label);
// A tooltip text that Qt shows exactly as given: line breaks kept, long texts wrapped,
// nothing read as markup.
QString PlainToolTip(const QString& text);

} // namespace quotarium
