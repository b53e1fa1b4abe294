#include "app/util/ShellHelpers.h"

#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>

namespace quotarium {

QUrl ShellTargetUrl(const QString& target) {
    // An absolute path may hold a ":" of its own; it never has a scheme.
    if (!target.startsWith(u'/')) {
        // Leniently, as a browser's address bar does: a space or a stray "%" in a web address is
        // encoded rather than making the address a local file.
        const QUrl url(target, QUrl::TolerantMode);
        // One-letter schemes are left to the path branch ("c:..." is not a web address).
        if (url.isValid() && url.scheme().size() > 1)
            return url;
    }
    return QUrl::fromLocalFile(QDir::current().absoluteFilePath(target));
}

void ShellOpen(const QString& target) {
    QDesktopServices::openUrl(ShellTargetUrl(target));
}

void ShellOpenQuiet(const QString& target) {
    try {
        ShellOpen(target);
    } catch (...) {
        // Opening a folder for the user's convenience must never end the command that asked for it.
    }
}

void ShellRun(const QString& program, const QString& parameter) {
    QStringList arguments;
    if (!parameter.isEmpty())
        arguments << parameter;
    QProcess::startDetached(program, arguments);
}

QStringList TextEditorCandidates() {
    return {QStringLiteral("gnome-text-editor"),
            QStringLiteral("gedit"),
            QStringLiteral("kate"),
            QStringLiteral("kwrite"),
            QStringLiteral("mousepad"),
            QStringLiteral("pluma"),
            QStringLiteral("xed"),
            QStringLiteral("featherpad"),
            QStringLiteral("leafpad"),
            QStringLiteral("geany")};
}

QString ChooseTextEditor(const std::function<QString(const QString&)>& findExecutable) {
    // A GUI editor by name first: xdg-open would hand an .html file to the browser, not its source.
    for (const QString& name : TextEditorCandidates()) {
        const QString path = findExecutable(name);
        if (!path.isEmpty())
            return path;
    }
    return QStringLiteral("xdg-open");
}

void OpenInTextEditor(const QString& filePath) {
    const QString editor =
        ChooseTextEditor([](const QString& name) { return QStandardPaths::findExecutable(name); });
    ShellRun(editor, filePath);
}

} // namespace quotarium
