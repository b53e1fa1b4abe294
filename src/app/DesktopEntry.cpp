#include "app/DesktopEntry.h"

#include <QDir>
#include <QFileInfo>

namespace quotarium {

namespace {
QString absoluteFolder(const QString& folder) {
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

// A value of type string: backslash, tab and line breaks are written as escapes, a leading space as
// "\s" (it would otherwise be taken as the space around "=").
QString escapeString(const QString& value) {
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (c == u' ' && i == 0)
            out += QStringLiteral("\\s");
        else
            out += c;
    }
    return out;
}

// One argument of Exec: always quoted, with the characters that are special inside the quotes
// escaped, and "%" doubled (a lone one would start a field code). The string escaping applies on top.
QString execArgument(const QString& argument) {
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted += u'"';
    quoted.replace(u'%', QStringLiteral("%%"));
    return escapeString(quoted);
}
} // namespace

QString DesktopEntryFileName(const QString& folder) {
    QString name = QStringLiteral("quotarium");
    for (const QChar c : absoluteFolder(folder)) {
        const bool kept = c.isLetterOrNumber() || c == u'_' || c == u'.';
        name += kept ? c : QChar(u'-');
    }
    return name + QStringLiteral(".desktop");
}

QByteArray DesktopEntryText(const QString& folder) {
    const QString dir = absoluteFolder(folder);
    const QString base = QFileInfo(dir).fileName();
    // Two folders would show the same name in the menu; the folder's own name tells them apart.
    const QString name = base.isEmpty() || base == u"Quotarium" ? QStringLiteral("Quotarium")
                                                                : QStringLiteral("Quotarium (%1)").arg(base);
    const QDir in(dir);
    QString text;
    text += QStringLiteral("[Desktop Entry]\n");
    text += QStringLiteral("Type=Application\n");
    text += QStringLiteral("Version=1.4\n");
    text += QStringLiteral("Name=") + escapeString(name) + u'\n';
    text += QStringLiteral("GenericName=Citation cards\n");
    text += QStringLiteral("GenericName[ko]=인용 카드 관리\n");
    text += QStringLiteral("Comment=") + escapeString(QStringLiteral("인용 카드 관리 — ") + dir) + u'\n';
    text += QStringLiteral("Exec=") + execArgument(in.filePath(QStringLiteral("quotarium"))) + u'\n';
    text += QStringLiteral("Path=") + escapeString(dir) + u'\n';
    text +=
        QStringLiteral("Icon=") + escapeString(in.filePath(QString::fromUtf16(DesktopIconFileName))) + u'\n';
    text += QStringLiteral("Terminal=false\n");
    text += QStringLiteral("Categories=Office;\n");
    text += QStringLiteral("StartupWMClass=") + QString::fromUtf16(ApplicationName) + u'\n';
    return text.toUtf8();
}

FileWriteResult WriteDesktopEntry(const QString& folder, const QString& applicationsDir, QString* entryFile) {
    if (!QDir().mkpath(applicationsDir))
        return {false, QStringLiteral("cannot create %1").arg(applicationsDir)};
    const QString file = QDir(applicationsDir).filePath(DesktopEntryFileName(folder));
    if (entryFile)
        *entryFile = file;
    return WriteFileAtomically(file, DesktopEntryText(folder));
}

} // namespace quotarium
