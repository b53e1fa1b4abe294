#include "app/dictation/PlatformChoice.h"
#include "ui/main/QtTranslations.h"
#include "ui/main/TfrmQuotariumMain.h"

#include <QApplication>
#include <QIcon>
#include <QProcessEnvironment>

int main(int argc, char* argv[]) {
    // In a Wayland session the editor's dictation needs the clipboard bridge of XWayland.
    const QString platform = quotarium::ChooseQtPlatform(QProcessEnvironment::systemEnvironment());
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform.toUtf8());

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quotarium"));
    QApplication::setApplicationVersion(QStringLiteral(QUOTARIUM_VERSION));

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
