#pragma once

#include <QString>

namespace quotarium {

// The about box's version line for a file version of the form major.minor.release.build:
// "V" + the version up to its second "." + " build " + the part after its last ".".
// "2.1.0.82" gives "V2.1 build 82"; an empty version gives "V build ".
// A version with fewer than three parts carries no build number: "2.1" gives "V2.1 build " and
// "2" gives "V2 build " (its last part is the minor number, not a build).
QString VersionText(const QString& fileVersion);

// The file version this build carries (the project version, e.g. "2.1.0.82"); empty when the build
// defines none.
QString ProgramFileVersion();

} // namespace quotarium
