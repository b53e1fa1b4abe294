#include "ui/main/TfrmQuotariumMain.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quotarium"));
    QApplication::setApplicationVersion(QStringLiteral(QUOTARIUM_VERSION));

    // Outside a desktop session no icon theme is set; the toolbar pictures then come from Adwaita.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == u"hicolor")
        QIcon::setThemeName(QStringLiteral("Adwaita"));

    // Qt's own buttons (예/아니요/확인/취소) in Korean, like every other text of the program.
    QTranslator qtTranslator;
    const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (qtTranslator.load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"), translations) ||
        qtTranslator.load(QLocale(QLocale::Korean, QLocale::SouthKorea), QStringLiteral("qtbase"),
                          QStringLiteral("_"), translations))
        QApplication::installTranslator(&qtTranslator);

    quotarium::TfrmQuotariumMain window(QCoreApplication::applicationDirPath());
    QObject::connect(
        &window, &quotarium::TfrmQuotariumMain::storeOpenFailed, &app, [] { QCoreApplication::exit(1); },
        Qt::QueuedConnection);
    window.show();
    return app.exec();
}
