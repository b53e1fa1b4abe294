#pragma once

#include <functional>

class QDialog;
class QEvent;
class QWidget;

namespace quotarium {

// The small dialogs open in the middle of the screen their parent is on, not over the parent.
void CenterOnScreen(QWidget* window);

// A dialog frame with a title and no title-bar buttons (the platform may still force some).
void UseTitleOnlyFrame(QWidget* window);

// Enter in a dialog's edit runs its confirm step and Esc cancels it; true when the key was one of them.
bool RouteEnterAndEscape(QEvent* event, QDialog& dialog, const std::function<void()>& confirm);

} // namespace quotarium
