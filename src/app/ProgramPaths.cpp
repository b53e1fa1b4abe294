/*
 * Turns one folder path into the set of paths below it by joining text; the disk is not touched,
 * so nothing named here need exist, and a relative folder gives relative paths.
 */
#include "app/ProgramPaths.h"

namespace quotarium {

ProgramPaths ProgramPaths::fromProgramDir(const QString& folder) {
    QString dir = folder;
    // The root folder "/" becomes "", so every entry below still starts with a single "/".
    while (dir.endsWith(u'/'))
        dir.chop(1);

    ProgramPaths paths;
    // Stored after the trimming, so "/opt/cards//" is kept as "/opt/cards".
    paths.programDir = dir;
    paths.imagesDir = dir + QStringLiteral("/images");
    paths.dataDir = dir + QStringLiteral("/data");
    paths.databaseFile = dir + QStringLiteral("/data/quotarium.db");
    paths.footerFile = dir + QStringLiteral("/data/quotarium_foot.txt");
    paths.viewerFile = dir + QStringLiteral("/data/temp.html");
    paths.listPrefix = dir + QStringLiteral("/data/list_");
    paths.quotePrefix = dir + QStringLiteral("/data/quote_");
    paths.settingsFile = dir + QStringLiteral("/quotarium.ini");
    paths.windowLayoutFile = dir + QStringLiteral("/quotarium_window.txt");
    return paths;
}

} // namespace quotarium
