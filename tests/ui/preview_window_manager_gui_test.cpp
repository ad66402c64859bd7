// SPDX-License-Identifier: GPL-3.0-or-later
// Embedding the real player under a window manager, which handles new windows as they appear and
// so races with taking them into a panel. The test runs on an X server of its own with openbox.
#include "app/application.h"
#include "app/main_window.h"
#include "app/picture_button.h"
#include "app/picture_panel.h"
#include "joblist/job_list.h"
#include "platform/child_process.h"
#include "platform/x11/x11_windows.h"
#include "preview/preview_controller.h"
#include "preview/trim_dialog.h"
#include "support/preview_fixtures.h"
#include "support/x_cookie.h"

#include <QAbstractButton>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <signal.h>

using kesto::platform::ChildProcess;
using kesto::platform::X11Windows;
using kesto::test::childPlayers;
using kesto::test::pressUntil;
using kesto::ui::MainWindow;

namespace {

// A press gives the player about two seconds to show its window; a loaded machine may need several.
constexpr int kPresses = 30;

bool isInside(X11Windows& windows, X11Windows::WindowId window, X11Windows::WindowId ancestor)
{
    for (X11Windows::WindowId at = windows.parentOf(window); at != 0; at = windows.parentOf(at)) {
        if (at == ancestor)
            return true;
    }
    return false;
}

// Waits until the window manager has handled what the X server gave it so far: it handles new
// windows in turn, so a window of ours mapped now is framed only after any window mapped before it
// has been dealt with. False when the marker is not framed within a minute.
bool windowManagerCaughtUp(const X11Windows& windows)
{
    QWidget marker(nullptr, Qt::Tool | Qt::WindowDoesNotAcceptFocus);
    marker.setAttribute(Qt::WA_ShowWithoutActivating);
    marker.setWindowTitle(QStringLiteral("window manager marker"));
    marker.resize(16, 16);
    marker.show();
    const auto id = static_cast<X11Windows::WindowId>(marker.winId());
    // Framed: its parent is the manager's frame, no longer the root window (which has no parent).
    return QTest::qWaitFor([&] { return windows.parentOf(windows.parentOf(id)) != 0; }, 60000);
}

// An X server and openbox of our own, so that no other test runs under the window manager.
class PrivateDesktop {
public:
    bool start(QString* why)
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (xvfb.isEmpty() || openbox.isEmpty()) {
            *why = QStringLiteral("Xvfb and openbox are needed (scripts/setup.sh --test)");
            return false;
        }
        // Only our clients get in: a program of another test that names one of these numbers is refused.
        const QString authority = m_folder.filePath(QStringLiteral("authority"));
        if (!m_folder.isValid() || !kesto::test::writeXCookie(authority)) {
            *why = QStringLiteral("no X authority file could be written");
            return false;
        }
        qputenv("XAUTHORITY", QFile::encodeName(authority));
        for (int number = 150; number < 250 && m_display.isEmpty(); ++number) {
            if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))
                || QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
                continue;
            const QString display = QStringLiteral(":%1").arg(number);
            // -noreset: a server that resets as its first client leaves refuses the next one meanwhile.
            if (!m_server.start(xvfb, {display, QStringLiteral("-screen"), QStringLiteral("0"),
                                       QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                                       QStringLiteral("tcp"), QStringLiteral("-noreset"), QStringLiteral("-auth"),
                                       authority},
                                kesto::platform::ChildStreams{}))
                continue;
            QElapsedTimer waiting;
            waiting.start();
            while (!waiting.hasExpired(60000) && m_server.isRunning()) {
                // The socket may be another server's that took the number first: ours holds the lock.
                // The socket is there before the server takes clients: wait until a client gets in.
                if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)) && holdsLock(number)
                    && takesClients(display)) {
                    m_display = display;
                    break;
                }
                QThread::msleep(50);
            }
            if (m_display.isEmpty())
                stopServer();
        }
        if (m_display.isEmpty()) {
            *why = QStringLiteral("no X server could be started");
            return false;
        }
        qputenv("DISPLAY", m_display.toLatin1());
        qputenv("QT_QPA_PLATFORM", "xcb");
        if (!m_manager.start(openbox, {}, kesto::platform::ChildStreams{})) {
            *why = QStringLiteral("openbox did not start");
            return false;
        }
        // The manager has taken over once it names itself on the root window. A loaded machine may
        // take its time; a manager or server that has ended will not.
        QElapsedTimer clock;
        clock.start();
        while (!clock.hasExpired(60000)) {
            if (!m_manager.isRunning() || !m_server.isRunning()) {
                *why = QStringLiteral("openbox or the X server ended before openbox took over the screen");
                return false;
            }
            QProcess xprop;
            xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
            xprop.waitForFinished(30000);
            if (xprop.readAllStandardOutput().contains("window id"))
                return true;
            QThread::msleep(50);
        }
        *why = QStringLiteral("openbox did not take over the screen");
        return false;
    }

    ~PrivateDesktop()
    {
        m_manager.kill();
        stopServer();
    }

private:
    // The lock file of display number names the process that holds the display.
    bool holdsLock(int number) const
    {
        QFile lock(QStringLiteral("/tmp/.X%1-lock").arg(number));
        return lock.open(QIODevice::ReadOnly) && lock.readAll().trimmed().toLongLong() == m_server.pid();
    }

    static bool takesClients(const QString& display)
    {
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"), {QStringLiteral("-display"), display, QStringLiteral("-root"),
                                              QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        return xprop.waitForFinished(30000) && xprop.exitStatus() == QProcess::NormalExit && xprop.exitCode() == 0;
    }

    void stopServer()
    {
        // Asked politely, the server removes its socket and lock file.
        if (m_server.hasChild())
            ::kill(m_server.pid(), SIGTERM);
        if (!m_server.waitForExit(30000))
            m_server.kill();
    }

    QTemporaryDir m_folder;
    ChildProcess m_server;
    ChildProcess m_manager;
    QString m_display;
};

}  // namespace

class PreviewWindowManagerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void mainWindowPlayerIsEmbeddedUnderAWindowManager();
    void trimDialogPlayerIsEmbeddedUnderAWindowManager();

private:
    void showWindowWithJob();

    QTemporaryDir m_folder;
    QString m_programFolder;
    QString m_video;
    std::unique_ptr<MainWindow> m_window;
};

void PreviewWindowManagerTest::initTestCase()
{
    QVERIFY2(QFileInfo(QStringLiteral(KESTO_PROGRAM_DIR "/preview")).isExecutable(), "the preview tool is built");
    QVERIFY(QDir().mkpath(m_folder.filePath(QStringLiteral("program"))));
    m_programFolder = kesto::test::privateProgramFolder(m_folder.filePath(QStringLiteral("program")));
    QVERIFY(!m_programFolder.isEmpty());
    m_video = kesto::test::makeTestVideo(m_folder.path(), 6);
    QVERIFY(!m_video.isEmpty());
}

void PreviewWindowManagerTest::cleanup()
{
    m_window.reset();
    QTRY_VERIFY_WITH_TIMEOUT(childPlayers().isEmpty(), 60000);
}

void PreviewWindowManagerTest::showWindowWithJob()
{
    m_window = std::make_unique<MainWindow>(m_programFolder);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    kesto::joblist::Job job;
    job.caption = QStringLiteral("clip.flv");
    job.durationText = QStringLiteral("00:00:06");
    job.record.sourcePath = m_video;
    job.record.durationText = job.durationText;
    job.record.trimLength = job.durationText;
    m_window->jobList().addJob(job);
}

void PreviewWindowManagerTest::mainWindowPlayerIsEmbeddedUnderAWindowManager()
{
    showWindowWithJob();
    kesto::ui::PreviewController& preview = m_window->preview();
    X11Windows windows;
    // Several starts in a row: the race with the manager is a matter of timing.
    for (int round = 0; round < 3; ++round) {
        QVERIFY2(pressUntil([&] { preview.previewBtnClick(); }, [&] { return preview.hasPlayerWindow(); },
                            kPresses),
                 qPrintable(QStringLiteral("round %1").arg(round)));
        const auto window = preview.player().playerWindow();
        QCOMPARE(windows.pidOf(window), preview.player().playerPid());
        // Still inside the panel once the manager has seen the window.
        QVERIFY(windowManagerCaughtUp(windows));
        QCOMPARE(windows.parentOf(window),
                 static_cast<X11Windows::WindowId>(m_window->controls().playpanel->winId()));
        QVERIFY(isInside(windows, window, static_cast<X11Windows::WindowId>(m_window->winId())));
        QCOMPARE(windows.geometryOf(window), QRect(0, 0, 263, 196));
        QVERIFY(windows.isMapped(window));

        preview.pauseBtnClick();
        preview.previewBtnClick();
        QCOMPARE(childPlayers(), QList<pid_t>{preview.player().playerPid()});
        preview.stopBtnClick();
        QTRY_VERIFY_WITH_TIMEOUT(childPlayers().isEmpty(), 60000);
    }
}

void PreviewWindowManagerTest::trimDialogPlayerIsEmbeddedUnderAWindowManager()
{
    showWindowWithJob();
    kesto::ui::TrimDialog* dialog = m_window->preview().trimDialog();
    dialog->setJob(m_video, QStringLiteral("00:00:06"), QStringLiteral("00:00:00"), QStringLiteral("00:00:06"));
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QVERIFY(pressUntil([dialog] { dialog->playBtnClick(); }, [dialog] { return dialog->player().hasPlayerWindow(); },
                       kPresses));
    X11Windows windows;
    QVERIFY(windowManagerCaughtUp(windows));
    const auto window = dialog->player().playerWindow();
    QCOMPARE(windows.parentOf(window),
             static_cast<X11Windows::WindowId>(dialog->findChild<QWidget*>(QStringLiteral("playpanel"))->winId()));
    QCOMPARE(windows.geometryOf(window), QRect(0, 0, 259, 194));
    dialog->reject();
    QTRY_VERIFY_WITH_TIMEOUT(childPlayers().isEmpty(), 60000);
}

int main(int argc, char* argv[])
{
    PrivateDesktop desktop;
    QString why;
    if (!desktop.start(&why)) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return EXIT_FAILURE;
    }
    int status = EXIT_FAILURE;
    {
        kesto::ui::Application application(argc, argv);
        PreviewWindowManagerTest test;
        status = QTest::qExec(&test, argc, argv);
    }
    return status;
}

#include "preview_window_manager_gui_test.moc"
