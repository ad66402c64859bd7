// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/application.h"
#include "app/main_window.h"
#include "app/product.h"
#include "auxiliary/log_window.h"
#include "engine/power_guard.h"
#include "platform/process_killer.h"
#include "platform/single_instance.h"
#include "profiles/save_as_dialog.h"

int main(int argc, char* argv[])
{
    // The player is embedded through X11, so the program talks X11 (XWayland under Wayland).
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    kesto::ui::Application application(argc, argv);

    // A second start wakes the running instance and ends without a window.
    kesto::platform::SingleInstance instance(QString::fromLatin1(kesto::app::kProductName));
    if (instance.start() == kesto::platform::SingleInstance::Role::Second)
        return 0;

    const QString programFolder = QCoreApplication::applicationDirPath();
    kesto::ui::MainWindow window(programFolder);
    QObject::connect(&instance, &kesto::platform::SingleInstance::wakeUpRequested, &window,
                     &kesto::ui::MainWindow::wakeUp);
    window.hooks().killByImageName = [programFolder](const QString& imageName) {
        kesto::platform::killByImageName(imageName, programFolder);
    };
    window.runCreationSteps();

    auto* log = new kesto::ui::LogWindow(&window);
    window.setLogWindow(log);
    kesto::ui::saveAsDialogOf(&window);  // created hidden, after the log window
    // Only the program itself talks to logind: the window alone, as the tests make it, does not.
    kesto::ui::bindPowerGuard(window);

    if (!window.terminationRequested())
        window.show();
    return application.exec();
}
