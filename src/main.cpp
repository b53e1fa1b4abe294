#include "app/DesktopEntry.h"
#include "app/dictation/PlatformChoice.h"
#include "ui/main/QtTranslations.h"
#include "ui/main/TfrmQuotariumMain.h"

#include <QApplication>
#include <QIcon>
#include <QProcessEnvironment>
#include <vector>

int main(int argc, char* argv[]) {
    // In a Wayland session the editor's dictation needs the clipboard bridge of XWayland. The choice
    // is passed as Qt's own argument, not through the environment, so that the programs this one
    // starts (the browser, a text editor) keep the platform of the session.
    QByteArray platformOption("-platform");
    QByteArray platformName = quotarium::ChooseQtPlatform(QProcessEnvironment::systemEnvironment()).toUtf8();
    std::vector<char*> arguments(argv, argv + argc);
    if (!platformName.isEmpty()) {
        arguments.push_back(platformOption.data());
        arguments.push_back(platformName.data());
    }
    int argumentCount = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);

    QApplication app(argumentCount, arguments.data());
    QApplication::setApplicationName(QString::fromUtf16(quotarium::ApplicationName));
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
