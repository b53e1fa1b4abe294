#include "app/DesktopEntry.h"
#include "ui/main/QtTranslations.h"
#include "ui/main/TfrmQuotariumMain.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quotarium"));
    QApplication::setApplicationVersion(QStringLiteral(QUOTARIUM_VERSION));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/quotarium/quotarium.svg")));
    // Ties the window to the launcher entry of its folder (the desktop shows the entry's icon).
    QString entry = quotarium::DesktopEntryFileName(QCoreApplication::applicationDirPath());
    entry.chop(8); // ".desktop"
    QGuiApplication::setDesktopFileName(entry);

    // Outside a desktop session no icon theme is set; the toolbar pictures then come from Adwaita.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == u"hicolor")
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    quotarium::InstallKoreanQtTranslations(app);

    quotarium::TfrmQuotariumMain window(QCoreApplication::applicationDirPath());
    // A store that does not open ends the program once the activation has returned.
    QObject::connect(
        &window, &quotarium::TfrmQuotariumMain::storeOpenFailed, &app, [] { QCoreApplication::exit(1); },
        Qt::QueuedConnection);
    window.show();
    return app.exec();
}
