// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/application.h"

#include "app/product.h"
#include "app/skin.h"
#include "app/time_text.h"

#include <QMessageBox>
#include <QStyleFactory>

#include <exception>

namespace kesto::ui {

// The look is set here once, before any window exists: widgets made later take up the style,
// palette and style sheet by themselves.
Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QString::fromLatin1(app::kExecutableName));
    setApplicationVersion(QString::fromLatin1(app::kVersion));
    setDesktopFileName(QString::fromLatin1(app::kExecutableName));
    setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    setPalette(skin::palette());
    setStyleSheet(skin::styleSheet());
    setWindowIcon(QIcon(skin::picture(QStringLiteral("logo"))));
}

// Qt delivers events to their receivers through this call, so one try block covers the handlers of
// the whole program. After an exception there is no result from the receiver, and false reports
// the event as not handled.
bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const app::ConversionError& error) {
        reportError(QString::fromStdString(error.what()));
    } catch (const std::exception& error) {
        reportError(QString::fromStdString(error.what()));
    }
    return false;
}

void Application::reportError(const QString& text)
{
    // Emitted before the box opens, because exec() blocks until the user closes it.
    Q_EMIT errorReported(text);
    QMessageBox box(QMessageBox::Critical, QString::fromLatin1(app::kProductName), text, QMessageBox::Ok,
                    activeWindow());
    // Replaces the standard icon that Critical chose above.
    box.setIconPixmap(skin::picture(QStringLiteral("error")));
    box.exec();
}

}  // namespace kesto::ui
