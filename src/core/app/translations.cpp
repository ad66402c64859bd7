// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace kesto::app {

namespace {

// Loads translation catalogues for the user's locale and registers those that are found; a missing
// one is dropped silently.
void installCatalogue(QCoreApplication& application, const QString& name, const QString& folder)
{
    auto* translator = new QTranslator(&application);
    // QLocale() walks the user's languages in order, "de_DE" falling back to "de".
    if (translator->load(QLocale(), name, QStringLiteral("_"), folder))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

}  // namespace

QString translationsFolder(const QString& programFolder)
{
    return programFolder + QStringLiteral("/translations");
}

void installTranslations(QCoreApplication& application, const QString& programFolder)
{
    installCatalogue(application, QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // Qt searches the translator installed last first, so the program's own texts take precedence
    // over Qt's where both have an entry.
    installCatalogue(application, QStringLiteral("kesto-converter"), translationsFolder(programFolder));
}

}  // namespace kesto::app
