// quotarium_layout FOLDER PROGRAM — lays out (or completes) the portable folder of the program and
// writes the desktop's launcher entry for it.
#include "PortableLayout.h"
#include "app/DesktopEntry.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTextStream>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (args.size() != 3) {
        err << "usage: quotarium_layout FOLDER PROGRAM_FILE\n";
        return 2;
    }
    const auto result = quotarium::LayOutPortableFolder(args.at(1), args.at(2));
    if (!result.ok) {
        err << "quotarium_layout: " << result.errorText << '\n';
        return 1;
    }
    for (const QString& made : result.created)
        out << "created " << made << '\n';

    // ~/.local/share/applications, or $XDG_DATA_HOME/applications.
    const QString applications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    QString entry;
    const auto written = quotarium::WriteDesktopEntry(args.at(1), applications, &entry);
    if (!written.ok) {
        err << "quotarium_layout: " << written.errorText << '\n';
        return 1;
    }
    out << "desktop entry " << entry << '\n';
    return 0;
}
