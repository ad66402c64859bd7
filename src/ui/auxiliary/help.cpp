// SPDX-License-Identifier: GPL-3.0-or-later
#include "auxiliary/help.h"

#include "app/main_window.h"
#include "app/message_boxes.h"
#include "app/picture_button.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>

namespace kesto::ui {

QString findHelpFile(const QString& programFolder)
{
    // QDirIterator keeps the folder's own order, as a shell's first match would.
    QDirIterator entries(programFolder, {QStringLiteral("*.html")},
                         QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return entries.hasNext() ? entries.next() : QString();
}

QString cannotOpenHelpText(const QString& helpFile)
{
    return QCoreApplication::translate(
               "Help",
               "The help file could not be opened: no program for web pages (HTML files) is set "
               "up on this desktop.\r\n\r\nOpen it in a web browser, for example with File > Open "
               "File:\r\n%1")
        .arg(helpFile);
}

void showHelp(QWidget* mainWindow, const QString& programFolder)
{
    const QString path = findHelpFile(programFolder);
    if (path.isEmpty()) {
        QMessageBox box(QMessageBox::NoIcon, QString(),
                        QCoreApplication::translate("Help", " Help file is constructing !"), QMessageBox::Ok,
                        mainWindow);
        box.exec();
        return;
    }
    // xdg-open hands the file to the desktop's viewer and tells by its exit status whether there
    // was one. It may also stay with a viewer it runs itself, so it is waited for without blocking,
    // and left running when the program ends.
    auto* opener = new QProcess;
    opener->setProgram(QStringLiteral("xdg-open"));
    opener->setArguments({path});
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    const QPointer<QWidget> window(mainWindow);
    const auto failed = [window, path] {
        if (window)
            showNotice(window, cannotOpenHelpText(path));
    };
    QObject::connect(opener, &QProcess::finished, opener, [opener, failed](int exitCode, QProcess::ExitStatus status) {
        opener->deleteLater();
        if (status != QProcess::NormalExit || exitCode != 0)
            failed();
    });
    QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, failed](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        opener->deleteLater();
        failed();
    });
    opener->start();
}

void bindHelpButton(MainWindow& window)
{
    QObject::connect(window.controls().helpBtn, &QAbstractButton::clicked, &window,
                     [&window] { showHelp(&window, window.programFolder()); });
}

}  // namespace kesto::ui
