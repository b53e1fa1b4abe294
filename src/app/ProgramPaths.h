#pragma once

#include <QString>

namespace quotarium {

// The program folder and the folders and files derived from it. Filled once at start.
struct ProgramPaths {
    QString programDir;
    QString imagesDir;
    QString dataDir;
    QString databaseFile;
    QString footerFile;
    QString viewerFile;
    QString listPrefix;
    QString quotePrefix;
    QString settingsFile;
    QString windowLayoutFile;

    // programDir is the given folder without a trailing "/" (the root folder gives an empty text).
    static ProgramPaths fromProgramDir(const QString& folder);
};

} // namespace quotarium
