#pragma once

#include "app/util/FileWriter.h"

#include <QByteArray>
#include <QString>

namespace quotarium {

// The freedesktop launcher entry of one portable folder, so the program can be started from the
// desktop's application menu. Each folder gets its own entry, named after the folder's path, so two
// folders live side by side; the entry starts the folder's program with the folder as its working
// directory and shows the icon kept beside the program.

// The program's application name. Qt gives it to the windows as their class (the second part of
// WM_CLASS under X11), and the entry names the same class as StartupWMClass, so that docks and task
// bars link the windows to the entry.
inline constexpr char16_t ApplicationName[] = u"Quotarium";

// The icon file in the folder, beside the program.
inline constexpr char16_t DesktopIconFileName[] = u"quotarium.svg";

// "quotarium" followed by the folder's absolute path with every character other than a letter, a
// digit, "_" or "." turned into "-", and ".desktop": "/home/kim/Quotarium" gives
// "quotarium-home-kim-Quotarium.desktop".
QString DesktopEntryFileName(const QString& folder);
// The entry's text (UTF-8).
QByteArray DesktopEntryText(const QString& folder);
// Writes the entry into applicationsDir (made when missing), replacing an older entry of the same
// folder; entryFile gets the file's path.
FileWriteResult WriteDesktopEntry(const QString& folder, const QString& applicationsDir,
                                  QString* entryFile = nullptr);

} // namespace quotarium
