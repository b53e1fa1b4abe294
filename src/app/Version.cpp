/*
 * Cuts the about box's version line out of a dotted file version, which itself comes from a macro
 * set at build time.
 */
#include "app/Version.h"

namespace quotarium {

QString VersionText(const QString& fileVersion) {
    const qsizetype firstDot = fileVersion.indexOf(u'.');
    const qsizetype secondDot = firstDot < 0 ? -1 : fileVersion.indexOf(u'.', firstDot + 1);

    QString version = fileVersion;
    QString build;
    if (secondDot >= 0) {
        version = fileVersion.left(secondDot);
        build = fileVersion.mid(fileVersion.lastIndexOf(u'.') + 1);
    }
    return QStringLiteral("V") + version + QStringLiteral(" build ") + build;
}

QString ProgramFileVersion() {
#ifdef QUOTARIUM_VERSION
    return QStringLiteral(QUOTARIUM_VERSION);
#else
    return QString();
#endif
}

} // namespace quotarium
