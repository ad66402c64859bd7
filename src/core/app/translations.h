// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QCoreApplication;

namespace kesto::app {

// The folder of the program's catalogues, beside the executable.
QString translationsFolder(const QString& programFolder);

// Installs the catalogues for the user's language as Qt reads it from the environment (LANGUAGE,
// LC_ALL, LC_MESSAGES, LANG): the program's own from programFolder and Qt's own (the standard
// buttons, the command-line parser) from Qt's folder. A text without a translation stays English.
// The translators belong to application.
void installTranslations(QCoreApplication& application, const QString& programFolder);

}  // namespace kesto::app
