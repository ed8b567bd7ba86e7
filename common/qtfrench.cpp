/*
 * Loads one catalogue and installs it; `app` owns the translator, which must outlive the call.
 */
#include "qtfrench.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace ardemix {

bool InstallQtFrench(QCoreApplication& app)
{
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(translator)) {
        // Deleting it also takes it off the children of `app`.
        delete translator;
        return false;
    }
    return true;
}

}  // namespace ardemix
