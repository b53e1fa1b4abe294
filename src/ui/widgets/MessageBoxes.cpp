/*
 * Builds the modal boxes through one helper that fixes the text format before showing them, and
 * guards labels and tooltips against markup too.
 */
#include "ui/widgets/MessageBoxes.h"

#include <QLabel>
#include <QTextDocument>

namespace quotarium {

namespace {
int runBox(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text,
           QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) {
    QMessageBox box(icon, caption, text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultButton);
    // Blocks until the user answers, but runs a nested event loop, so timers and other events
    // still reach the program meanwhile.
    return box.exec();
}
} // namespace

bool AskYesNoBox(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text) {
    // Esc or closing the box counts as No, since only the Yes button compares equal.
    return runBox(parent, icon, caption, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) ==
           QMessageBox::Yes;
}

void ShowMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text) {
    runBox(parent, icon, caption, text, QMessageBox::Ok, QMessageBox::Ok);
}

void ShowAsPlainText(QLabel* label) {
    label->setTextFormat(Qt::PlainText);
}

QString PlainToolTip(const QString& text) {
    // An empty text must stay empty to mean no tooltip; converted, it would become a non-empty
    // paragraph tag.
    if (text.isEmpty())
        return text;
    // Qt guesses whether a tooltip is markup; handing it escaped markup makes the guess harmless.
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

} // namespace quotarium
