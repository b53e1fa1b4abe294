/*
 * Centres windows, strips their title-bar buttons and handles Enter and Esc, in free functions
 * that keep no state between calls.
 */
#include "ui/widgets/DialogPlacement.h"

#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWidget>

namespace quotarium {

void CenterOnScreen(QWidget* window) {
    QScreen* screen = window->screen();
    if (window->parentWidget())
        screen = window->parentWidget()->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    // For a window, move() places the frame's corner, so the title bar counts in the centring as
    // far as the platform has reported it.
    window->move(frame.topLeft());
}

void UseTitleOnlyFrame(QWidget* window) {
    // Setting window flags hides a widget that is already visible, so this belongs before the
    // dialog is shown.
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

bool RouteEnterAndEscape(QEvent* event, QDialog& dialog, const std::function<void()>& confirm) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        confirm();
        return true;
    }
    if (key == Qt::Key_Escape) {
        dialog.reject();
        return true;
    }
    return false;
}

} // namespace quotarium
