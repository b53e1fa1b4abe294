#pragma once

#include <QObject>
#include <QString>

class QAction;
class QPushButton;
class QStatusBar;
class QTimer;

namespace quotarium {

// The button "되돌리기" in the status bar, shown for a few seconds after a change that is easy to regret
// (a delete, an emptying, an import); a click runs "실행 취소".
class UndoOffer : public QObject {
    Q_OBJECT
public:
    static constexpr int ShownMs = 8000;

    UndoOffer(QStatusBar* statusBar, QAction* undo, QObject* parent = nullptr);

    // Shows the button for the change named; a second offer starts the time again.
    void offer(const QString& what);
    QPushButton* button() const { return button_; }

private:
    QPushButton* button_;
    QTimer* timer_;
};

} // namespace quotarium
