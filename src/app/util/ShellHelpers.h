#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace quotarium {

// Hands a web address, a file or a folder to the desktop, which opens it with its associated program
// (the browser, the file manager …). Nothing waits and nothing is reported.
void ShellOpen(const QString& target);
// As ShellOpen, for callers that must not be disturbed by anything going wrong on the way.
void ShellOpenQuiet(const QString& target);
// Starts a program detached, with the parameter text as its one argument, unchanged; an empty
// parameter passes no argument. Failures are ignored.
void ShellRun(const QString& program, const QString& parameter);
// Opens a file in the desktop's plain-text editor (never a browser when one is found), detached.
void OpenInTextEditor(const QString& filePath);

// The URL that ShellOpen hands to the desktop: a text with a scheme ("https://…", "mailto:…") is a
// web address, anything else a local path (relative paths against the current folder).
QUrl ShellTargetUrl(const QString& target);

// The editors tried in order, then "xdg-open" when none is installed.
QStringList TextEditorCandidates();
// The program OpenInTextEditor starts: findExecutable maps a program name to its full path, or to an
// empty text when it is not installed (QStandardPaths::findExecutable in the program).
QString ChooseTextEditor(const std::function<QString(const QString&)>& findExecutable);

} // namespace quotarium
