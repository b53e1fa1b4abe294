#pragma once

#include "commands/Exchanges.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quotarium {

// Asks for the new text of a source that is to be changed in every card and in the source list.
class TfrmChangeSource : public QDialog {
    Q_OBJECT

public:
    using MessageFunction = std::function<void(const QString&)>;

    explicit TfrmChangeSource(QWidget* parent = nullptr);

    void setExchange(SourceChangeExchange* exchange) { m_exchange = exchange; }
    SourceChangeExchange* exchange() const { return m_exchange; }

    // The refusals ("새로운 출처를 입력하세요!" …) go through this; a plain message box by default.
    void setMessageFunction(MessageFunction show) { m_showMessage = std::move(show); }

    // "변경하기": refuses an empty or unchanged source and stays open, else accepts.
    void sbtnSaveClick();
    // "취소", also reached by Esc and by the window manager's close.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SourceChangeExchange* m_exchange = nullptr;
    MessageFunction m_showMessage;
    QLineEdit* edSourceOld;
    QLabel* lbDesc;
    QLineEdit* edSourceNew;
    QPushButton* sbtnSave;
    QPushButton* sbtnCancel;
};

// Shows the dialog modally over parent and returns when it has closed.
void ShowSourceChange(QWidget* parent, SourceChangeExchange& exchange);

} // namespace quotarium
