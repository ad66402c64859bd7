// SPDX-License-Identifier: GPL-3.0-or-later
// The real program, in processes of its own, on a private X server with a window manager: the
// single-instance guard, the close button and dragging the borderless window.
#include "support/temporary_home.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <memory>
#include <unistd.h>

namespace {

const QString kProgram = QStringLiteral(KESTO_PROGRAM_DIR "/kesto-converter");
const QString kTitle = QStringLiteral("KESTO FLV to MP3 Converter");

// Xvfb with openbox on a display of its own, so that minimising and activating are real.
class PrivateDesktop {
public:
    bool start()
    {
        for (const char* tool : {"Xvfb", "openbox", "xdotool", "xprop"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
                m_missing = QString::fromLatin1(tool);
                return false;
            }
        }
        m_server.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
        if (!m_server.waitForStarted(5000))
            return false;
        QByteArray number;
        const QDeadlineTimer deadline(10000);
        while (!number.contains('\n') && !deadline.hasExpired()) {
            m_server.waitForReadyRead(100);
            number += m_server.readAllStandardOutput();
        }
        if (!number.contains('\n'))
            return false;
        m_display = u':' + QString::fromLatin1(number.trimmed());
        m_manager.setProcessEnvironment(environment({}));
        m_manager.start(QStringLiteral("openbox"), {"--sm-disable"});
        return m_manager.waitForStarted(5000) &&
               waitUntil([this] { return run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id"); });
    }

    ~PrivateDesktop()
    {
        for (QProcess* process : {&m_manager, &m_server}) {
            process->terminate();
            if (!process->waitForFinished(3000))
                process->kill();
            process->waitForFinished(3000);
        }
    }

    QString missing() const { return m_missing; }

    QProcessEnvironment environment(const QProcessEnvironment& base) const
    {
        QProcessEnvironment result = base.isEmpty() ? QProcessEnvironment::systemEnvironment() : base;
        result.insert(QStringLiteral("DISPLAY"), m_display);
        result.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        return result;
    }

    QString run(const char* tool, const QStringList& arguments) const
    {
        QProcess process;
        process.setProcessEnvironment(environment({}));
        process.start(QString::fromLatin1(tool), arguments);
        process.waitForFinished(10000);
        return QString::fromLocal8Bit(process.readAllStandardOutput());
    }

    template <typename Condition>
    static bool waitUntil(Condition condition, int milliseconds = 15000)
    {
        const QDeadlineTimer deadline(milliseconds);
        while (!condition()) {
            if (deadline.hasExpired())
                return false;
            QTest::qWait(100);
        }
        return true;
    }

    QStringList windowsTitled(const QString& title) const
    {
        return run("xdotool", {"search", "--name", u'^' + title + u'$'}).split(u'\n', Qt::SkipEmptyParts);
    }

    QString windowState(const QString& window) const
    {
        const QString text = run("xprop", {"-id", window, "WM_STATE"});
        const qsizetype at = text.indexOf(QStringLiteral("window state: "));
        return at < 0 ? QString() : text.mid(at + 14).section(u'\n', 0, 0).trimmed();
    }

    QString activeWindow() const { return run("xdotool", {"getactivewindow"}).trimmed(); }

    QPoint position(const QString& window) const
    {
        const QString text = run("xdotool", {"getwindowgeometry", window});
        const qsizetype at = text.indexOf(QStringLiteral("Position: "));
        if (at < 0)
            return {};
        const QStringList xy = text.mid(at + 10).section(u' ', 0, 0).split(u',');
        return xy.size() == 2 ? QPoint(xy[0].toInt(), xy[1].toInt()) : QPoint();
    }

    // Presses the left button at (x, y) of window, moves the mouse by (dx, dy) in steps, releases.
    void drag(const QString& window, int x, int y, int dx, int dy, bool moveFirst) const
    {
        run("xdotool", {"mousemove", "--window", window, QString::number(x), QString::number(y)});
        if (moveFirst) {
            QTest::qWait(200);
            run("xdotool", {"mousemove_relative", "--", "1", "1"});
            run("xdotool", {"mousemove_relative", "--", "-1", "-1"});
            QTest::qWait(200);
        }
        run("xdotool", {"mousedown", "1"});
        QTest::qWait(200);
        for (int step = 0; step < 5; ++step) {
            run("xdotool", {"mousemove_relative", "--", QString::number(dx / 5), QString::number(dy / 5)});
            QTest::qWait(50);
        }
        run("xdotool", {"mouseup", "1"});
    }

private:
    QProcess m_server;
    QProcess m_manager;
    QString m_display;
    QString m_missing;
};

}  // namespace

class ProgramProcessTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void secondStartWakesTheFirstAndEnds();
    void closeButtonEndsTheProgramNormally();
    void crashedFirstDoesNotBlockTheNextStart();
    void backgroundDragsTheWindow();

private:
    // Starts the program; gives its main window, or an empty text.
    QString startFirst(QProcess& process);
    int startSecond();

    std::unique_ptr<kesto::test::TemporaryHome> m_home;
    std::unique_ptr<PrivateDesktop> m_desktop;
    QString m_program;
    QProcess m_first;
};

void ProgramProcessTest::initTestCase()
{
    QVERIFY2(QFileInfo(kProgram).isExecutable(), qPrintable(kProgram + QStringLiteral(" is not built")));
    m_desktop = std::make_unique<PrivateDesktop>();
    if (!m_desktop->start()) {
        if (!m_desktop->missing().isEmpty())
            QSKIP(qPrintable(m_desktop->missing() + QStringLiteral(" is not installed")));
        QFAIL("cannot start a private X server with a window manager");
    }
    m_home = std::make_unique<kesto::test::TemporaryHome>();
    // A program folder of its own: closing the program ends the tools of its folder, and the
    // build's folder may have tools running for other tests.
    QDir().mkpath(m_home->root() + QStringLiteral("/program"));
    m_program = m_home->root() + QStringLiteral("/program/kesto-converter");
    QVERIFY(QFile::copy(kProgram, m_program));
}

void ProgramProcessTest::cleanup()
{
    if (m_first.state() != QProcess::NotRunning) {
        m_first.kill();
        m_first.waitForFinished(5000);
    }
}

QString ProgramProcessTest::startFirst(QProcess& process)
{
    process.setProcessEnvironment(m_desktop->environment(m_home->environment()));
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(m_program, {});
    if (!process.waitForStarted(5000))
        return {};
    QStringList windows;
    PrivateDesktop::waitUntil([&] {
        windows = m_desktop->windowsTitled(kTitle);
        return !windows.isEmpty() && m_desktop->windowState(windows.first()) == QStringLiteral("Normal");
    });
    return windows.size() == 1 ? windows.first() : QString();
}

int ProgramProcessTest::startSecond()
{
    QProcess second;
    second.setProcessEnvironment(m_desktop->environment(m_home->environment()));
    second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    second.start(m_program, {});
    if (!second.waitForFinished(20000)) {
        second.kill();
        second.waitForFinished();
        return -1;
    }
    return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
}

void ProgramProcessTest::secondStartWakesTheFirstAndEnds()
{
    const QString window = startFirst(m_first);
    QVERIFY(!window.isEmpty());
    QVERIFY(QFileInfo(m_home->home() + QStringLiteral("/Documents/KESTO/KESTO FLV to MP3 Converter/profile")).isDir());

    QVERIFY(!m_desktop->run("xdotool", {"windowminimize", window}).contains(QStringLiteral("error")));
    QVERIFY(PrivateDesktop::waitUntil([&] { return m_desktop->windowState(window) == QStringLiteral("Iconic"); }));

    QCOMPARE(startSecond(), 0);
    QVERIFY(PrivateDesktop::waitUntil([&] { return m_desktop->windowState(window) == QStringLiteral("Normal"); }));
    QVERIFY(PrivateDesktop::waitUntil([&] { return m_desktop->activeWindow() == window; }));
    QCOMPARE(m_desktop->windowsTitled(kTitle), QStringList{window});
    QCOMPARE(m_first.state(), QProcess::Running);
}

void ProgramProcessTest::closeButtonEndsTheProgramNormally()
{
    const QString window = startFirst(m_first);
    QVERIFY(!window.isEmpty());
    const QString socket = m_home->runtimeFolder() + QStringLiteral("/KESTO FLV to MP3 Converter-") +
                           QString::number(::getuid());
    QVERIFY(QFileInfo::exists(socket));

    // The close button sits at the top right corner of the window.
    m_desktop->run("xdotool", {"mousemove", "--window", window, "771", "18", "click", "1"});
    QVERIFY(m_first.waitForFinished(15000));
    QCOMPARE(m_first.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_first.exitCode(), 0);
    // It ended normally, not by a signal: its lock and socket are gone.
    QVERIFY(!QFileInfo::exists(socket));
    QVERIFY(!QFileInfo::exists(socket + QStringLiteral(".lock")));
}

void ProgramProcessTest::crashedFirstDoesNotBlockTheNextStart()
{
    QVERIFY(!startFirst(m_first).isEmpty());
    m_first.kill();
    QVERIFY(m_first.waitForFinished(5000));
    const QString socket = m_home->runtimeFolder() + QStringLiteral("/KESTO FLV to MP3 Converter-") +
                           QString::number(::getuid());
    QVERIFY(QFileInfo::exists(socket));
    QVERIFY(PrivateDesktop::waitUntil([&] { return m_desktop->windowsTitled(kTitle).isEmpty(); }));

    const QString window = startFirst(m_first);
    QVERIFY(!window.isEmpty());
    QCOMPARE(startSecond(), 0);
    QCOMPARE(m_first.state(), QProcess::Running);
    QCOMPARE(m_desktop->windowsTitled(kTitle), QStringList{window});
}

void ProgramProcessTest::backgroundDragsTheWindow()
{
    const QString window = startFirst(m_first);
    QVERIFY(!window.isEmpty());
    // A press right after the pointer arrived, and one after it moved about: both move the window
    // by exactly what the mouse moved, on the title bar and on the background below the list.
    const struct {
        int x, y;
        bool moveFirst;
    } grabs[] = {{600, 18, false}, {600, 18, true}, {300, 400, true}};
    for (const auto& grab : grabs) {
        const QPoint before = m_desktop->position(window);
        m_desktop->drag(window, grab.x, grab.y, 50, 40, grab.moveFirst);
        QVERIFY2(PrivateDesktop::waitUntil([&] { return m_desktop->position(window) == before + QPoint(50, 40); }, 3000),
                 qPrintable(QStringLiteral("from (%1,%2) to (%3,%4)")
                                .arg(before.x())
                                .arg(before.y())
                                .arg(m_desktop->position(window).x())
                                .arg(m_desktop->position(window).y())));
    }
    // A press on a control does not move the window.
    const QPoint before = m_desktop->position(window);
    m_desktop->drag(window, 200, 200, 50, 40, true);  // on the list panel
    QTest::qWait(300);
    QCOMPARE(m_desktop->position(window), before);
}

QTEST_GUILESS_MAIN(ProgramProcessTest)

#include "program_gui_test.moc"
