// SPDX-License-Identifier: GPL-3.0-or-later
// The real program, in processes of its own, on a private X server with a window manager: the
// single-instance guard, the close button and dragging the borderless window.
#include "platform/single_instance.h"
#include "support/held_process.h"
#include "support/temporary_home.h"
#include "support/window_test_support.h"
#include "support/x_cookie.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>

#include <QTemporaryDir>

#include <algorithm>
#include <memory>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kProgram = QStringLiteral(KESTO_PROGRAM_DIR "/kesto-converter");
const QString kTool = QStringLiteral(KESTO_PROGRAM_DIR "/topDecoder");
const QString kTitle = QStringLiteral("KESTO FLV to MP3 Converter");
// The centre of the start button and the close button, in the main window.
const QStringList kStartButton = {QStringLiteral("697"), QStringLiteral("501")};
const QStringList kCloseButton = {QStringLiteral("771"), QStringLiteral("18")};
const QStringList kPlayButton = {QStringLiteral("533"), QStringLiteral("379")};
// Where the player's panel lies in the main window.
const QPoint kPlayPanelOffset{516, 138};

// The children of a process whose executable is named name: the running ones, or with
// unreaped also those that have ended and wait for their parent to reap them.
QList<pid_t> childrenOf(qint64 parent, const QString& name, bool unreaped = false)
{
    QList<pid_t> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const qsizetype close = text.lastIndexOf(')');
        const QList<QByteArray> fields = text.mid(close + 2).split(' ');
        const QByteArray comm = text.mid(text.indexOf('(') + 1, close - text.indexOf('(') - 1);
        if (fields.size() > 1 && (unreaped || fields[0] != "Z") && fields[1].toLongLong() == parent &&
            comm == name.toUtf8())
            found << pid;
    }
    return found;
}

using kesto::test::processRuns;
using kesto::test::processStateOf;

// Whether parent has reaped its child pid (or never had it).
bool isReaped(pid_t pid, qint64 parent)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() < 2 || fields[1].toLongLong() != parent;
}

QStringList partFiles(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden);
}

// Whether process pid has an unfinished output (a .part file) in folder open.
bool writesPartFileIn(pid_t pid, const QString& folder)
{
    const QString inFolder = QFileInfo(folder).canonicalFilePath() + u'/';
    const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString& descriptor : descriptors.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QFile::symLinkTarget(descriptors.filePath(descriptor));
        if (target.startsWith(inFolder) && target.endsWith(QStringLiteral(".part")))
            return true;
    }
    return false;
}

// Holds the topDecoder that parent starts from its start and lets it on until it has its
// unfinished output in folder open; null when that does not come within 60 s. A tool that ends
// first (a probe) is let go, and the next one held. Only the held tool's own output counts: a
// probe may end just as it is caught, and the converter that follows it, not held, then writes.
std::unique_ptr<kesto::test::HeldProcess> holdToolUntilWriting(qint64 parent, const QString& folder)
{
    QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        QList<pid_t> tools;
        const auto started = [&] {
            tools = childrenOf(parent, QStringLiteral("topDecoder"));
            return !tools.isEmpty();
        };
        if (!QTest::qWaitFor(started, static_cast<int>(deadline.remainingTime())))
            break;
        auto held = std::make_unique<kesto::test::HeldProcess>(tools.first());
        const pid_t pid = held->pid();
        const auto writing = [&] { return writesPartFileIn(pid, folder); };
        if (!held->runUntil(writing, static_cast<int>(deadline.remainingTime()), [] { QTest::qWait(20); }))
            continue;
        // The last slice ended with a SIGSTOP: the tool is held once the kernel has stopped it.
        const auto stopped = [&] { return processStateOf(pid) == 'T' || !writing(); };
        if (QTest::qWaitFor(stopped, static_cast<int>(deadline.remainingTime())) && processStateOf(pid) == 'T')
            return held;
    }
    return nullptr;
}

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
        // Only our clients get in, and the server keeps going between them.
        m_authority = m_folder.filePath(QStringLiteral("authority"));
        if (!m_folder.isValid() || !kesto::test::writeXCookie(m_authority))
            return false;
        m_server.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-auth", m_authority, "-noreset", "-screen", "0",
                                                "1280x1024x24", "-nolisten", "tcp"});
        if (!m_server.waitForStarted(30000))
            return false;
        QByteArray number;
        const QDeadlineTimer deadline(60000);
        while (!number.contains('\n') && !deadline.hasExpired()) {
            m_server.waitForReadyRead(100);
            number += m_server.readAllStandardOutput();
        }
        if (!number.contains('\n'))
            return false;
        m_display = u':' + QString::fromLatin1(number.trimmed());
        m_manager.setProcessEnvironment(environment({}));
        m_manager.start(QStringLiteral("openbox"), {"--sm-disable"});
        return m_manager.waitForStarted(30000) &&
               waitUntil([this] { return run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id"); });
    }

    ~PrivateDesktop()
    {
        for (QProcess* process : {&m_manager, &m_server}) {
            process->terminate();
            if (!process->waitForFinished(30000))
                process->kill();
            process->waitForFinished(30000);
        }
    }

    QString missing() const { return m_missing; }
    QString display() const { return m_display; }

    QProcessEnvironment environment(const QProcessEnvironment& base) const
    {
        QProcessEnvironment result = base.isEmpty() ? QProcessEnvironment::systemEnvironment() : base;
        result.insert(QStringLiteral("DISPLAY"), m_display);
        result.insert(QStringLiteral("XAUTHORITY"), m_authority);
        result.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        return result;
    }

    QString run(const char* tool, const QStringList& arguments) const
    {
        QProcess process;
        process.setProcessEnvironment(environment({}));
        process.start(QString::fromLatin1(tool), arguments);
        process.waitForFinished(60000);
        return QString::fromLocal8Bit(process.readAllStandardOutput());
    }

    template <typename Condition>
    static bool waitUntil(Condition condition, int milliseconds = 60000)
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
    QTemporaryDir m_folder;
    QString m_authority;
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
    void waylandSettingStillGivesAWindowThatPlays();
    void withoutX11TheProgramSaysSo_data();
    void withoutX11TheProgramSaysSo();
    void openWithAddsFilesAndHandsLaterOnesToTheRunningWindow();
    void signalEndsTheProgramThroughItsTeardown();
    void stopAndWindowManagerCloseLeaveNothingAndSpareOthersTools();
    void eachDisplayHasAnInstanceOfItsOwn();
    void toolsOfACrashedInstanceAreEndedByTheNextStart();
    void settingsFilesThatAreNoRegularFilesHoldNothingUp();
    void signalWhileStartingUpEndsTheProgramAtOnce();

private:
    // Starts the program (on desktop, by default the test's own; with QT_QPA_PLATFORM=platform when
    // one is given); gives its main window, or an empty text.
    QString startFirst(QProcess& process, const QStringList& files = {}, const PrivateDesktop* desktop = nullptr,
                       const QString& platform = QString());
    int startSecond(const QStringList& files = {}, const PrivateDesktop* desktop = nullptr);
    // Starts the program on the 20-minute source and clicks Start; the converters it has started once
    // the output is being written, the converter held (none when it is not within 30 s).
    QList<pid_t> startConvertingTheLongSource();
    // Holds the converter of the first instance from its start (m_held) and lets it on until its
    // output is being written; the converters the instance has started, none when that failed.
    QList<pid_t> holdConverterUntilWriting();
    // Each probe of an instance writes the same small file in the instance's probe folder.
    QStringList probeOutputs() const
    {
        QStringList found;
        const QDir runtime(m_home->runtimeFolder());
        for (const QString& folder : runtime.entryList({QStringLiteral("kesto-converter-*")}, QDir::Dirs)) {
            const QString output = runtime.filePath(folder + QStringLiteral("/inadd.wav"));
            if (QFileInfo::exists(output))
                found << output;
        }
        return found;
    }
    void forgetProbes() const
    {
        for (const QString& output : probeOutputs())
            QFile::remove(output);
    }
    // Waits until the first instance has probed a file since forgetProbes(): its probe has written
    // and the instance has reaped it. It adds the job in the step that reaps the probe, so a click
    // sent after this finds the job in the list.
    bool waitForProbe() const
    {
        return PrivateDesktop::waitUntil([this] {
            return !probeOutputs().isEmpty() &&
                   childrenOf(m_first.processId(), QStringLiteral("topDecoder"), true).isEmpty();
        });
    }
    QString media(const QString& name) const { return m_media.path() + u'/' + name; }
    QString destination() const { return m_home->home() + QStringLiteral("/KESTO"); }
    QString socketPath() const
    {
        return m_home->runtimeFolder() + QStringLiteral("/KESTO FLV to MP3 Converter-") + QString::number(::getuid()) +
               u'-' + kesto::platform::SingleInstance::displayTag(m_desktop->display());
    }
    void click(const QString& window, const QStringList& at) const
    {
        m_desktop->run("xdotool", QStringList{"mousemove", "--window", window} + at + QStringList{"click", "1"});
    }
    QTemporaryDir m_media;

    std::unique_ptr<kesto::test::TemporaryHome> m_home;
    std::unique_ptr<PrivateDesktop> m_desktop;
    QString m_program;
    QProcess m_first;
    std::unique_ptr<kesto::test::HeldProcess> m_held;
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
    // The build's program folder itself: the program ends only the tools it started, so tools of
    // other tests that run from the same folder are safe.
    m_program = kProgram;
    QVERIFY(m_media.isValid());
    QVERIFY(kesto::test::makeFlashVideo(media("one.flv"), 4.0, 330));
    QVERIFY(kesto::test::makeFlashVideo(media("three.flv"), 3.0, 550));
    QVERIFY(kesto::test::makeFlashVideo(media("twenty.flv"), 1200.0, 220));
    // The tools of an instance that is killed come to this process, as on a desktop they come to
    // the session's service manager. Left to init, a held tool's process group would be orphaned
    // with a stopped member, and the kernel would hang it up (SIGHUP, SIGCONT): it would end by
    // itself, not by what the next instance does.
    QVERIFY(::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0);
}

void ProgramProcessTest::cleanup()
{
    m_held.reset();
    if (m_first.state() != QProcess::NotRunning) {
        m_first.terminate();  // ends its tools as well
        if (!m_first.waitForFinished(60000))
            m_first.kill();
        m_first.waitForFinished(30000);
    }
}

QString ProgramProcessTest::startFirst(QProcess& process, const QStringList& files, const PrivateDesktop* desktop,
                                       const QString& platform)
{
    if (desktop == nullptr)
        desktop = m_desktop.get();
    QProcessEnvironment environment = desktop->environment(m_home->environment());
    if (!platform.isEmpty())
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(m_program, files);
    if (!process.waitForStarted(30000))
        return {};
    QStringList windows;
    PrivateDesktop::waitUntil([&] {
        windows = desktop->windowsTitled(kTitle);
        return !windows.isEmpty() && desktop->windowState(windows.first()) == QStringLiteral("Normal");
    });
    return windows.size() == 1 ? windows.first() : QString();
}

int ProgramProcessTest::startSecond(const QStringList& files, const PrivateDesktop* desktop)
{
    if (desktop == nullptr)
        desktop = m_desktop.get();
    QProcess second;
    second.setProcessEnvironment(desktop->environment(m_home->environment()));
    second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    second.start(m_program, files);
    if (!second.waitForFinished(60000)) {
        second.kill();
        second.waitForFinished();
        return -1;
    }
    return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
}

QList<pid_t> ProgramProcessTest::startConvertingTheLongSource()
{
    forgetProbes();
    const QString window = startFirst(m_first, {media("twenty.flv")});
    if (window.isEmpty() || !waitForProbe())
        return {};
    click(window, kStartButton);
    return holdConverterUntilWriting();
}

QList<pid_t> ProgramProcessTest::holdConverterUntilWriting()
{
    m_held = holdToolUntilWriting(m_first.processId(), destination());
    return m_held ? childrenOf(m_first.processId(), QStringLiteral("topDecoder")) : QList<pid_t>();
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
    const QString socket = socketPath();
    QVERIFY(QFileInfo::exists(socket));

    // The close button sits at the top right corner of the window.
    m_desktop->run("xdotool", {"mousemove", "--window", window, "771", "18", "click", "1"});
    QVERIFY(m_first.waitForFinished(60000));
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
    QVERIFY(m_first.waitForFinished(30000));
    const QString socket = socketPath();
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
        QVERIFY2(PrivateDesktop::waitUntil([&] { return m_desktop->position(window) == before + QPoint(50, 40); }),
                 qPrintable(QStringLiteral("from (%1,%2) to (%3,%4)")
                                .arg(before.x())
                                .arg(before.y())
                                .arg(m_desktop->position(window).x())
                                .arg(m_desktop->position(window).y())));
    }
    // A press on a control does not move the window: once a drag on the background that follows it
    // has moved the window, the window has moved by that drag alone.
    const QPoint before = m_desktop->position(window);
    m_desktop->drag(window, 200, 200, 50, 40, true);  // on the list panel
    m_desktop->drag(window, 300, 400, 30, 20, true);
    QVERIFY2(PrivateDesktop::waitUntil([&] { return m_desktop->position(window) == before + QPoint(30, 20); }),
             qPrintable(QStringLiteral("moved by (%1,%2)")
                            .arg(m_desktop->position(window).x() - before.x())
                            .arg(m_desktop->position(window).y() - before.y())));
}

void ProgramProcessTest::waylandSettingStillGivesAWindowThatPlays()
{
    // As on a desktop whose user has set QT_QPA_PLATFORM=wayland: the program takes X11 all the same.
    forgetProbes();
    const QString window = startFirst(m_first, {media("twenty.flv")}, nullptr, QStringLiteral("wayland"));
    QVERIFY(!window.isEmpty());
    QVERIFY(waitForProbe());
    click(window, kPlayButton);
    // The program's own player plays, its window embedded at the panel's place (Qt names a
    // window of its own after the title too).
    QVERIFY(PrivateDesktop::waitUntil([&] {
        if (childrenOf(m_first.processId(), QStringLiteral("preview")).isEmpty())
            return false;
        const QPoint panel = m_desktop->position(window) + kPlayPanelOffset;
        const QStringList players = m_desktop->windowsTitled(QStringLiteral("Preview"));
        return std::any_of(players.begin(), players.end(),
                           [&](const QString& player) { return m_desktop->position(player) == panel; });
    }));
}

void ProgramProcessTest::withoutX11TheProgramSaysSo_data()
{
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no DISPLAY") << QString() << QStringLiteral("(DISPLAY is not set).");
    QTest::newRow("a display that is not there") << QStringLiteral(":4095")
                                                 << QStringLiteral("(the display :4095 cannot be opened).");
}

void ProgramProcessTest::withoutX11TheProgramSaysSo()
{
    QFETCH(QString, display);
    QFETCH(QString, reason);
    QProcessEnvironment environment = m_home->environment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("DISPLAY"));
    if (!display.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), display);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(m_program, {media("one.flv")});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    const QString said = QString::fromUtf8(program.readAllStandardError());
    QVERIFY2(said.startsWith(QStringLiteral("KESTO FLV to MP3 Converter needs an X11 display")), qPrintable(said));
    QVERIFY2(said.contains(reason), qPrintable(said));
    QVERIFY(program.readAllStandardOutput().isEmpty());
}

void ProgramProcessTest::openWithAddsFilesAndHandsLaterOnesToTheRunningWindow()
{
    forgetProbes();
    const QString window = startFirst(m_first, {media("one.flv")});
    QVERIFY(!window.isEmpty());
    QVERIFY(waitForProbe());
    forgetProbes();
    QVERIFY(!m_desktop->run("xdotool", {"windowminimize", window}).contains(QStringLiteral("error")));
    QVERIFY(PrivateDesktop::waitUntil([&] { return m_desktop->windowState(window) == QStringLiteral("Iconic"); }));
    // A later start with a file (a file manager's "Open with") hands it over and brings the window back.
    QCOMPARE(startSecond({media("three.flv")}), 0);
    QVERIFY(PrivateDesktop::waitUntil([&] { return m_desktop->activeWindow() == window; }));
    QCOMPARE(m_desktop->windowsTitled(kTitle), QStringList{window});

    // Both files are jobs: Start converts them.
    QVERIFY(waitForProbe());
    click(window, kStartButton);
    QVERIFY(PrivateDesktop::waitUntil(
        [&] {
            return QFileInfo::exists(destination() + QStringLiteral("/one.mp3")) &&
                   QFileInfo::exists(destination() + QStringLiteral("/three.mp3"));
        },
        60000));
}

void ProgramProcessTest::signalEndsTheProgramThroughItsTeardown()
{
    const QString history =
        m_home->home() + QStringLiteral("/Documents/KESTO/KESTO FLV to MP3 Converter/profile/destination.ini");
    QFile::remove(history);
    QDir(destination()).removeRecursively();
    const QList<pid_t> tools = startConvertingTheLongSource();
    QCOMPARE(tools.size(), 1);

    ::kill(static_cast<pid_t>(m_first.processId()), SIGTERM);
    QVERIFY(m_first.waitForFinished(60000));
    QCOMPARE(m_first.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_first.exitCode(), 0);
    QVERIFY(!processRuns(tools.first()));
    QCOMPARE(partFiles(destination()), QStringList());
    QVERIFY(!QFileInfo::exists(destination() + QStringLiteral("/twenty.mp3")));
    QVERIFY(QFileInfo::exists(history));
    QVERIFY(!QFileInfo::exists(socketPath()));
}

void ProgramProcessTest::stopAndWindowManagerCloseLeaveNothingAndSpareOthersTools()
{
    QDir(destination()).removeRecursively();
    QTemporaryDir elsewhere;
    // The program folder's tool started by hand, and a conversion in a terminal, each held still
    // while the program runs: a signal sent to them meanwhile would end them.
    QProcess byHand;
    byHand.setStandardOutputFile(QProcess::nullDevice());
    byHand.setStandardErrorFile(QProcess::nullDevice());
    byHand.start(kTool, {"kesto-tool", "-y", "-i", media("twenty.flv"), "-acodec", "libmp3lame", "-ab", "128k",
                         elsewhere.path() + QStringLiteral("/hand.mp3")});
    const auto handTool = holdToolUntilWriting(QCoreApplication::applicationPid(), elsewhere.path());
    QVERIFY(handTool);
    QCOMPARE(handTool->pid(), static_cast<pid_t>(byHand.processId()));
    QProcess terminal;
    terminal.setProcessEnvironment(m_home->environment());
    terminal.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    terminal.setStandardOutputFile(QProcess::nullDevice());
    terminal.start(QStringLiteral(KESTO_PROGRAM_DIR "/kesto-convert"),
                   {"--dest", elsewhere.path() + QStringLiteral("/cli"), media("twenty.flv")});
    const auto terminalTool = holdToolUntilWriting(terminal.processId(), elsewhere.path() + QStringLiteral("/cli"));
    QVERIFY(terminalTool);
    const QList<pid_t> others = {terminalTool->pid(), handTool->pid()};

    forgetProbes();
    const QString window = startFirst(m_first, {media("twenty.flv")});
    QVERIFY(!window.isEmpty());
    QVERIFY(waitForProbe());
    for (const bool stop : {true, false}) {
        click(window, kStartButton);
        const QList<pid_t> own = holdConverterUntilWriting();
        QVERIFY2(own.size() == 1, stop ? "first" : "second");
        if (stop) {
            click(window, kStartButton);  // the busy Start: "Stop converting?"
        } else {
            m_desktop->run("xdotool", {"windowactivate", "--sync", window});
            m_desktop->run("xdotool", {"key", "--clearmodifiers", "alt+F4"});  // the window manager's close
        }
        // The question is a window of the same title over the main window.
        QString question;
        QVERIFY(PrivateDesktop::waitUntil([&] {
            const QStringList windows = m_desktop->windowsTitled(kTitle);
            question = windows.size() == 2 ? windows.at(windows.at(0) == window ? 1 : 0) : QString();
            return !question.isEmpty();
        }));
        QVERIFY(processRuns(own.first()));  // the question waits for its answer
        m_desktop->run("xdotool", {"windowactivate", "--sync", question});
        m_desktop->run("xdotool", {"key", "--clearmodifiers", "alt+y"});
        QVERIFY(PrivateDesktop::waitUntil([&] { return !processRuns(own.first()); }));
        QCOMPARE(partFiles(destination()), QStringList());
        QVERIFY(!QFileInfo::exists(destination() + QStringLiteral("/twenty.mp3")));
        // The batch is over in the step that reaps the converter, so the next Start starts again.
        QVERIFY(PrivateDesktop::waitUntil([&] { return isReaped(own.first(), m_first.processId()); }));
    }
    QVERIFY(m_first.state() == QProcess::NotRunning || m_first.waitForFinished(60000));
    QCOMPARE(m_first.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_first.exitCode(), 0);
    QVERIFY(!QFileInfo::exists(destination() + QStringLiteral("/twenty.mp3")));

    for (const pid_t pid : others)
        QVERIFY(processRuns(pid));
    terminalTool->release();
    handTool->release();
    QVERIFY(byHand.waitForFinished(120000));
    QCOMPARE(byHand.exitCode(), 0);
    QVERIFY(terminal.waitForFinished(120000));
    QCOMPARE(terminal.exitCode(), 0);
    QVERIFY(QFileInfo::exists(elsewhere.path() + QStringLiteral("/hand.mp3")));
    QVERIFY(QFileInfo::exists(elsewhere.path() + QStringLiteral("/cli/twenty.mp3")));
}

void ProgramProcessTest::eachDisplayHasAnInstanceOfItsOwn()
{
    PrivateDesktop other;
    QVERIFY(other.start());
    const QString window = startFirst(m_first);
    QVERIFY(!window.isEmpty());
    QProcess second;
    const QString otherWindow = startFirst(second, {}, &other);
    QVERIFY(!otherWindow.isEmpty());
    QCOMPARE(second.state(), QProcess::Running);
    QCOMPARE(m_desktop->windowsTitled(kTitle), QStringList{window});
    // On each display a further start only wakes that display's window.
    QCOMPARE(startSecond({}, &other), 0);
    QCOMPARE(startSecond(), 0);
    QCOMPARE(other.windowsTitled(kTitle), QStringList{otherWindow});
    QCOMPARE(m_desktop->windowsTitled(kTitle), QStringList{window});

    ::kill(static_cast<pid_t>(second.processId()), SIGTERM);
    QVERIFY(second.waitForFinished(60000));
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(m_first.state(), QProcess::Running);
}

void ProgramProcessTest::toolsOfACrashedInstanceAreEndedByTheNextStart()
{
    QDir(destination()).removeRecursively();
    const QList<pid_t> tools = startConvertingTheLongSource();
    QCOMPARE(tools.size(), 1);
    m_first.kill();  // a crash: no teardown
    QVERIFY(m_first.waitForFinished(30000));
    // The tool now is this process's child, still held, and nothing asked it to end.
    QVERIFY(PrivateDesktop::waitUntil([&] { return !isReaped(tools.first(), QCoreApplication::applicationPid()); }));
    QCOMPARE(processStateOf(tools.first()), 'T');

    QVERIFY(!startFirst(m_first).isEmpty());
    QVERIFY(PrivateDesktop::waitUntil([&] { return !processRuns(tools.first()); }));
    ::waitpid(tools.first(), nullptr, 0);
    QCOMPARE(partFiles(destination()), QStringList());
    QVERIFY(!QFileInfo::exists(destination() + QStringLiteral("/twenty.mp3")));
}

void ProgramProcessTest::settingsFilesThatAreNoRegularFilesHoldNothingUp()
{
    // The program folder laid out again, its files linked, so that its config.ini can be a FIFO.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString programFolder = QFileInfo(kProgram).path();
    QDirIterator entries(programFolder, QDir::Files, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString source = entries.next();
        const QString copy = folder.path() + source.mid(programFolder.size());
        QDir().mkpath(QFileInfo(copy).path());
        QVERIFY(::link(QFile::encodeName(source).constData(), QFile::encodeName(copy).constData()) == 0
                || QFile::copy(source, copy));
    }
    m_program = folder.path() + QStringLiteral("/kesto-converter");
    const auto restore = qScopeGuard([this] { m_program = kProgram; });
    const QString profiles = m_home->home() + QStringLiteral("/Documents/KESTO/KESTO FLV to MP3 Converter/profile");
    QVERIFY(QDir().mkpath(profiles));
    // None waits for a writer: the window comes up, a source is added (its job takes the profile's
    // settings from config.ini), and a signal ends the program through its teardown.
    for (const QString& place : {folder.path() + QStringLiteral("/Config/config.ini"),
                                 profiles + QStringLiteral("/userprofile.ini"),
                                 profiles + QStringLiteral("/destination.ini")}) {
        const QByteArray name = QFile::encodeName(place);
        const QByteArray saved = name + ".saved";
        QVERIFY(!QFileInfo::exists(place) || ::rename(name.constData(), saved.constData()) == 0);
        QVERIFY(::mkfifo(name.constData(), 0600) == 0);
        forgetProbes();
        const QString window = startFirst(m_first, {media("one.flv")});
        QVERIFY2(!window.isEmpty(), qPrintable(place));
        QVERIFY2(waitForProbe(), qPrintable(place));
        ::kill(static_cast<pid_t>(m_first.processId()), SIGTERM);
        QVERIFY2(m_first.waitForFinished(60000), qPrintable(place));
        QCOMPARE(m_first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_first.exitCode(), 0);
        QFile::remove(place);
        QVERIFY(!QFileInfo::exists(QFile::decodeName(saved)) || ::rename(saved.constData(), name.constData()) == 0);
    }
}

void ProgramProcessTest::signalWhileStartingUpEndsTheProgramAtOnce()
{
    // A documents folder that cannot be made: the start-up waits at its notice until it is answered.
    const QString documents = m_home->home() + QStringLiteral("/Documents");
    const QString aside = m_home->home() + QStringLiteral("/Documents.aside");
    QVERIFY(!QFileInfo::exists(documents) || QDir().rename(documents, aside));
    const auto restore = qScopeGuard([&] {
        QFile::remove(documents);
        if (QFileInfo::exists(aside))
            QDir().rename(aside, documents);
    });
    QFile blocker(documents);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    m_first.setProcessEnvironment(m_desktop->environment(m_home->environment()));
    m_first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_first.start(m_program);
    QVERIFY(m_first.waitForStarted(30000));
    // The main window is shown only after its creation steps: the first window that shows is the notice.
    QVERIFY(PrivateDesktop::waitUntil([&] {
        return !m_desktop->run("xdotool", {"search", "--onlyvisible", "--pid", QString::number(m_first.processId())})
                    .trimmed()
                    .isEmpty();
    }));
    ::kill(static_cast<pid_t>(m_first.processId()), SIGTERM);
    QVERIFY(m_first.waitForFinished(60000));
    QCOMPARE(m_first.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_first.exitCode(), 128 + SIGTERM);
}

QTEST_GUILESS_MAIN(ProgramProcessTest)

#include "program_gui_test.moc"
