/*
 * Loads Qt's Korean qtbase texts from Qt's own translations directory and installs them in the
 * application.
 */
#include "ui/main/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace quotarium {

bool InstallKoreanQtTranslations(QCoreApplication& app) {
    // The application owns the translator, which must stay alive while its texts are in use.
    auto* translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::Korean, QLocale::SouthKorea), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace quotarium
