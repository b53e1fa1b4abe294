/*
 * Places small dialogs and trims their title bar.
 */
#include "ui/dialogs/DialogPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace quotarium {

void CenterOnScreen(QWidget* window) {
    QScreen* screen = window->screen();
    // The parent's screen wins over the window's own, since an unshown dialog may still report
    // another screen.
    if (window->parentWidget())
        screen = window->parentWidget()->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Taken with the frame, because move() places the frame's corner.
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

void UseTitleOnlyFrame(QWidget* window) {
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

} // namespace quotarium
