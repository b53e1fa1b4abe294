#pragma once

#include <QIcon>

namespace quotarium {

// A picture from the desktop's icon theme, or a picture of the style when the theme lacks it, so
// that no button is ever blank.
QIcon ThemeIcon(const char* name);

} // namespace quotarium
