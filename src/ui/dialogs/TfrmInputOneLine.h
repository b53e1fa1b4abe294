#pragma once

#include "commands/Exchanges.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quotarium {

// Asks for one line of text (the export commands use it to confirm a source). The caller fills a
// LineInputExchange, points the dialog at it and shows the dialog; the dialog writes the result back.
class TfrmInputOneLine : public QDialog {
    Q_OBJECT

public:
    explicit TfrmInputOneLine(QWidget* parent = nullptr);

    void setExchange(LineInputExchange* exchange) { m_exchange = exchange; }
    LineInputExchange* exchange() const { return m_exchange; }

    // Confirm: a blank line is refused silently and the dialog stays open.
    void sbtnSaveClick();
    // Cancel, also reached by Esc and by the window manager's close.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LineInputExchange* m_exchange = nullptr;
    QLineEdit* edStrLine;
    QLabel* lbDesc;
    QPushButton* sbtnSave;
    QPushButton* sbtnCancel;
};

// Shows the one-line input dialog modally over parent and returns when it has closed.
void ShowLineInput(QWidget* parent, LineInputExchange& exchange);

} // namespace quotarium
