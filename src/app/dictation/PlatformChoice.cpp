#include "app/dictation/PlatformChoice.h"

using namespace Qt::StringLiterals;

namespace quotarium {

bool IsWaylandSession(const QProcessEnvironment& environment) {
    if (!environment.value(u"WAYLAND_DISPLAY"_s).isEmpty())
        return true;
    return environment.value(u"XDG_SESSION_TYPE"_s).compare(u"wayland"_s, Qt::CaseInsensitive) == 0;
}

QString ChooseQtPlatform(const QProcessEnvironment& environment) {
    if (!environment.value(u"QT_QPA_PLATFORM"_s).isEmpty())
        return {};
    if (!IsWaylandSession(environment))
        return {};
    // Without XWayland there is no X display to run through; Qt's own choice is the only way left.
    if (environment.value(u"DISPLAY"_s).isEmpty())
        return {};
    return u"xcb"_s;
}

} // namespace quotarium
