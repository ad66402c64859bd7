// SPDX-License-Identifier: GPL-3.0-or-later
#include "auxiliary/help.h"

#include "app/main_window.h"
#include "app/message_boxes.h"
#include "app/picture_button.h"

#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace kesto::ui {

QString findHelpFile(const QString& programFolder)
{
    // QDirIterator keeps the folder's own order, as a shell's first match would.
    QDirIterator entries(programFolder, {QStringLiteral("*.html")},
                         QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return entries.hasNext() ? entries.next() : QString();
}

void showHelp(QWidget* mainWindow, const QString& programFolder)
{
    const QString path = findHelpFile(programFolder);
    if (path.isEmpty()) {
        QMessageBox box(QMessageBox::NoIcon, QString(), QStringLiteral(" Help file is constructing !"),
                        QMessageBox::Ok, mainWindow);
        box.exec();
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        showNotice(mainWindow, QFileInfo(path).fileName());
}

void bindHelpButton(MainWindow& window)
{
    QObject::connect(window.controls().helpBtn, &QAbstractButton::clicked, &window,
                     [&window] { showHelp(&window, window.programFolder()); });
}

}  // namespace kesto::ui
