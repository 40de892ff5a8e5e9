#include "shell/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool VLTInstallTranslations(const QString& folder, const QLocale& locale) {
    // The application's own words decide: Qt's are loaded only beside them, since Qt's texts in
    // German among ours in English would be the mix this avoids.
    auto* own = new QTranslator(QCoreApplication::instance());
    if (!own->load(locale, "veltrano", "_", folder) || !QCoreApplication::installTranslator(own)) {
        delete own;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        return false;
    }
    auto* qt = new QTranslator(QCoreApplication::instance());
    if (qt->load(locale, "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
    QLocale::setDefault(locale);
    return true;
}
