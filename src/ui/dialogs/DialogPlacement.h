#pragma once

class QWidget;

namespace quotarium {

// The small dialogs open in the middle of the screen their parent is on, not over the parent.
void CenterOnScreen(QWidget* window);

// A dialog frame with a title and no title-bar buttons (the platform may still force some).
void UseTitleOnlyFrame(QWidget* window);

} // namespace quotarium
