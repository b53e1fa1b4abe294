#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace quotarium {

// The Qt platform the program asks for before its application object exists, or an empty text to let
// Qt choose. Dictation reads and empties the clipboard from a window that does not have the focus;
// a Wayland compositor generally tells such a client nothing about clipboard changes and may refuse it
// the read. So in a Wayland session the program runs through XWayland ("xcb"), where the clipboard is
// bridged, unless the user chose a platform (QT_QPA_PLATFORM) or no X display is offered (DISPLAY).
QString ChooseQtPlatform(const QProcessEnvironment& environment);

// Whether the environment describes a Wayland session (WAYLAND_DISPLAY, or XDG_SESSION_TYPE "wayland").
bool IsWaylandSession(const QProcessEnvironment& environment);

} // namespace quotarium
