// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/message_boxes.h"

#include "app/product.h"
#include "app/skin.h"

#include <QWidget>

namespace kesto::ui {

namespace {

// Builds the program's modal message boxes. Questions and refusals share one helper, which titles
// the box, swaps in a skin picture and places it relative to the main window before running it.
// Notices build a plain box directly and leave its place to the system.
QString productTitle()
{
    return QString::fromLatin1(app::kProductName);
}

QMessageBox::StandardButton runAtMainWindow(QWidget* mainWindow, QMessageBox::Icon icon, const QString& text,
                                            QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton)
{
    QMessageBox box(icon, productTitle(), text, buttons, mainWindow);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    // Replaces the picture that the icon type brought with it. Any type other than Question gets
    // the warning picture.
    box.setIconPixmap(skin::picture(icon == QMessageBox::Question ? QStringLiteral("question")
                                                                  : QStringLiteral("warning")));
    if (mainWindow != nullptr) {
        // The box is not shown yet, so its style and size are settled before it is moved. A main
        // window framed at (100, 80) puts it at (410, 230).
        box.ensurePolished();
        box.adjustSize();
        box.move(mainWindow->frameGeometry().topLeft() + kQuestionOffset);
    }
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace

QMessageBox::StandardButton askQuestion(QWidget* mainWindow, const QString& text, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton)
{
    return runAtMainWindow(mainWindow, QMessageBox::Question, text, buttons, defaultButton);
}

void showRefusal(QWidget* mainWindow, const QString& text)
{
    runAtMainWindow(mainWindow, QMessageBox::Warning, text, QMessageBox::Ok);
}

void showNotice(QWidget* parent, const QString& text, const QString& title)
{
    // The default argument is a null string, which selects the product name.
    QMessageBox box(QMessageBox::NoIcon, title.isNull() ? productTitle() : title, text, QMessageBox::Ok, parent);
    box.exec();
}

}  // namespace kesto::ui
