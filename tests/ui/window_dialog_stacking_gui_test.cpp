// SPDX-License-Identifier: GPL-3.0-or-later
// Dialogs stay above the window they belong to on an X server without a window manager, where
// nothing but the program orders its windows: Save AS over the settings dialog, the About box over
// the main window when a second start of the program wakes it.
#include "app/main_window.h"
#include "app/picture_button.h"
#include "app/product.h"
#include "auxiliary/about_dialog.h"
#include "platform/single_instance.h"
#include "profiles/save_as_dialog.h"
#include "profiles/settings_dialog.h"
#include "support/event_wait.h"
#include "support/modal_dialog.h"
#include "support/screenshot.h"
#include "support/temporary_home.h"
#include "support/window_test_main.h"
#include "support/window_test_support.h"

#include <QGuiApplication>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <cstdlib>

using kesto::test::kEventTimeoutMs;
using kesto::ui::MainWindow;

namespace {

kesto::test::TemporaryHome* g_home = nullptr;

// The root window's children from the bottom of the stack to its top, as the X server has them now.
QList<quint32> stackingOrder()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr)
        return {};
    xcb_connection_t* connection = x11->connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, screen->root), nullptr);
    QList<quint32> order;
    if (tree == nullptr)
        return order;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
        order << children[i];
    std::free(tree);
    return order;
}

// Whether upper's window lies above lower's; both must be top-level windows of the root.
bool liesAbove(const QWidget* upper, const QWidget* lower)
{
    const QList<quint32> order = stackingOrder();
    const qsizetype top = order.indexOf(static_cast<quint32>(upper->winId()));
    const qsizetype bottom = order.indexOf(static_cast<quint32>(lower->winId()));
    return top >= 0 && bottom >= 0 && top > bottom;
}

}  // namespace

class WindowDialogStackingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void saveAsOpensAboveTheSettingsDialog();
    void secondStartKeepsTheAboutBoxAboveTheMainWindow();

private:
    QTemporaryDir m_media;
};

void WindowDialogStackingTest::initTestCase()
{
    QVERIFY(m_media.isValid());
    QVERIFY(kesto::test::makeFlashVideo(m_media.filePath(QStringLiteral("a.flv")), 1.0));
}

void WindowDialogStackingTest::saveAsOpensAboveTheSettingsDialog()
{
    // Made as the program makes it: the Save AS dialog with the windows that live for the whole
    // run, long before the settings dialog's first use.
    auto window = std::make_unique<MainWindow>(QStringLiteral(KESTO_PROGRAM_DIR));
    window->runCreationSteps();
    window->setLogWindow(new kesto::ui::LogWindow(window.get()));
    kesto::ui::saveAsDialogOf(window.get());
    window->move(60, 40);
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get(), kEventTimeoutMs));
    QVERIFY(kesto::test::addFilesAndWait(*window, {m_media.filePath(QStringLiteral("a.flv"))}));

    bool settingsChecked = false;
    bool saveAsChecked = false;
    // Each check comes once the dialog's window is on the screen; Save AS is opened twice, as the
    // second use of a kept dialog maps an existing window again.
    const auto settings = kesto::test::whenShown<kesto::ui::SettingsDialog>([&](kesto::ui::SettingsDialog* dialog) {
        QVERIFY(QTest::qWaitForWindowExposed(dialog, kEventTimeoutMs));
        QVERIFY(liesAbove(dialog, window.get()));
        settingsChecked = true;
        for (int use = 0; use < 2; ++use) {
            saveAsChecked = false;
            const auto saveAs = kesto::test::whenShown<kesto::ui::SaveAsDialog>([&](kesto::ui::SaveAsDialog* box) {
                QVERIFY(QTest::qWaitForWindowExposed(box, kEventTimeoutMs));
                QVERIFY2(liesAbove(box, dialog), "Save AS opened beneath the settings dialog");
                QVERIFY(liesAbove(box, window.get()));
                if (use == 1)
                    kesto::test::saveScreenshot(box, QStringLiteral("save-as-over-settings"));
                saveAsChecked = true;
            });
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("saveasBtn")), Qt::LeftButton);
            QVERIFY(saveAsChecked);
            // Back in the settings dialog, it lies above the main window still.
            QVERIFY(liesAbove(dialog, window.get()));
        }
    });
    QTest::mouseClick(window->controls().settingBtn, Qt::LeftButton);
    QVERIFY(settingsChecked);
    QVERIFY(saveAsChecked);
}

void WindowDialogStackingTest::secondStartKeepsTheAboutBoxAboveTheMainWindow()
{
    auto window = kesto::test::shownWindow();
    QVERIFY(window && QTest::qWaitForWindowActive(window.get(), kEventTimeoutMs));
    // This process is the running instance, as the program would be.
    kesto::platform::SingleInstance instance(QString::fromLatin1(kesto::app::kProductName));
    QCOMPARE(instance.start(), kesto::platform::SingleInstance::Role::First);
    int wakeUps = 0;
    connect(&instance, &kesto::platform::SingleInstance::wakeUpRequested, window.get(), [&] {
        window->wakeUp();
        ++wakeUps;
    });

    bool checked = false;
    const auto about = kesto::test::whenShown<kesto::ui::AboutDialog>([&](kesto::ui::AboutDialog* box) {
        QVERIFY(QTest::qWaitForWindowExposed(box, kEventTimeoutMs));
        QVERIFY(liesAbove(box, window.get()));
        // A second start of the real program wakes this one and ends.
        QProcess second;
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        second.start(QStringLiteral(KESTO_PROGRAM_DIR "/kesto-converter"), QStringList());
        QVERIFY(second.waitForStarted(kEventTimeoutMs));
        QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning && wakeUps == 1, kEventTimeoutMs);
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(kesto::test::handlePostedEvents());
        QVERIFY2(liesAbove(box, window.get()), "the main window was raised over the About box");
        QVERIFY(box->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), box);
        checked = true;
    });
    QTest::mouseClick(window->controls().aboutBtn, Qt::LeftButton);
    QVERIFY(checked);
}

int main(int argc, char* argv[])
{
    return kesto::test::runInTemporaryHome<WindowDialogStackingTest>(argc, argv, g_home);
}

#include "window_dialog_stacking_gui_test.moc"
