/*
 * Keeps a flat button in the status bar that an offer shows for ShownMs; the timeout only hides
 * it, while a click also triggers the undo action.
 */
#include "ui/main/UndoOffer.h"

#include <QAction>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

namespace quotarium {

UndoOffer::UndoOffer(QStatusBar* statusBar, QAction* undo, QObject* parent)
    : QObject(parent)
    , button_(new QPushButton(QStringLiteral("되돌리기")))
    , timer_(new QTimer(this)) {
    button_->setObjectName(QStringLiteral("btnUndoOffer"));
    button_->setFlat(true);
    button_->hide();
    statusBar->addPermanentWidget(button_);
    timer_->setSingleShot(true);
    timer_->setInterval(ShownMs);
    connect(timer_, &QTimer::timeout, button_, &QWidget::hide);
    connect(button_, &QPushButton::clicked, this, [this, undo] {
        // Hidden and stopped before the action runs, so an offer made while it runs stays on show.
        button_->hide();
        timer_->stop();
        if (undo)
            undo->trigger();
    });
}

void UndoOffer::offer(const QString& what) {
    button_->setToolTip(QStringLiteral("실행 취소: ") + what);
    button_->show();
    timer_->start();
}

} // namespace quotarium
