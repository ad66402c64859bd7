// SPDX-License-Identifier: GPL-3.0-or-later
// The preview tool on a real X server: its window is found by title as the converter program finds
// it, synthetic P and Q sent to that window pause, resume and quit it, and it ends by itself when
// the source ends.
#include "platform/x11/x11_windows.h"
#include "support/event_wait.h"
#include "support/process_state.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using kesto::platform::X11Windows;
using kesto::test::kEventTimeoutMs;

namespace {

// The build supplies the folder as a string literal, joined to the name at compile time, so the
// tests start the program at that fixed path and PATH is not searched.
const QString kPreview = QStringLiteral(KESTO_PROGRAM_DIR "/preview");

// Far longer than any wait of these tests: a player of it that ends did not reach its end.
constexpr int kLongClipSeconds = 600;

// A player started as the converter program starts it, ended at the end of the test whatever happened.
struct Player {
    // Made together with the Player, so the destructor and the tests can use it without a null
    // check.
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    // Stays 0 when the player did not start, ended early or showed no window in time; each test
    // that starts a player checks this before it goes on.
    X11Windows::WindowId window = 0;

    // A failed QVERIFY returns from the test at once, so a player that is paused or has minutes
    // left to play is ended here.
    ~Player()
    {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            // The kill only asks the system; waiting lets QProcess see the end and reap the child
            // before it is destroyed itself.
            process->waitForFinished(kEventTimeoutMs);
        }
    }
};

}  // namespace

// Qt Test calls initTestCase first and runs no other slot if it fails, so the tests can count on
// both clips being there.
class PreviewToolTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void refusesToRunWithoutTheMarker();
    void endsByItselfWhenTheSourceEnds();
    void pauseHoldsItPastTheEndUntilResumed();
    void quitKeyEndsIt();
    void audioOnlySourceGetsAWindowOfTheAskedSize();
    void startsFromTheAskedSecond();

private:
    QString makeClip(const QString& name, const QStringList& inputs);
    std::unique_ptr<Player> startPlayer(const QString& source, int second = 0, int width = 320, int height = 240);

    // Holds the generated clips and removes them with the folder when the test object goes.
    QTemporaryDir m_folder;
    X11Windows m_windows;
    QString m_shortClip;
    QString m_longClip;
};

// Gives back the full path of the new clip, or an empty string on failure, which the caller has to
// check. The inputs also carry the codec options, which must stand before the output path to apply
// to it.
QString PreviewToolTest::makeClip(const QString& name, const QStringList& inputs)
{
    const QString path = m_folder.filePath(name);
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start(QStringLiteral("/usr/bin/ffmpeg"),
                 QStringList{QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
                             QStringLiteral("-y")} +
                     inputs + QStringList{path});
    // The wait is false when ffmpeg runs past two minutes and also when it could not be started,
    // so a missing program ends here as well.
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0) {
        qWarning() << ffmpeg.readAll();
        return {};
    }
    return path;
}

// The result is never null. Failure shows only as a window of 0, with the process kept so that its
// state can still be looked at.
std::unique_ptr<Player> PreviewToolTest::startPlayer(const QString& source, int second, int width, int height)
{
    auto player = std::make_unique<Player>();
    // Reading standard input gives end of file at once, so the player cannot wait on, or take keys
    // from, the terminal the tests run in.
    player->process->setStandardInputFile(QProcess::nullDevice());
    player->process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The marker word has to come first. With the defaults the arguments read: kesto-tool -ss 0 -x
    // 320 -y 240 and the source.
    player->process->start(kPreview, {QStringLiteral("kesto-tool"), QStringLiteral("-ss"), QString::number(second),
                                      QStringLiteral("-x"), QString::number(width), QStringLiteral("-y"),
                                      QString::number(height), source});
    if (!player->process->waitForStarted(kEventTimeoutMs)) {
        return player;
    }
    // The converter program gives it about two seconds; a loaded test machine gets more.
    QElapsedTimer waited;
    waited.start();
    // Ends when the window is found, the time is up or the player has ended; only the first leaves
    // a window other than 0.
    while (!player->window && waited.elapsed() < kEventTimeoutMs && player->process->state() == QProcess::Running) {
        // The process id tells apart players with the same title, as when the pause test has two
        // of them open.
        player->window = m_windows.findTopLevelWindow(QStringLiteral("Preview"),
                                                      static_cast<pid_t>(player->process->processId()));
        if (!player->window) {
            // qWait runs the event loop, which lets QProcess notice the player's end; with a plain
            // sleep the state could stay at Running until the time is up.
            QTest::qWait(50);
        }
    }
    return player;
}

void PreviewToolTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
    QVERIFY2(m_windows.isValid(), "needs Qt's xcb platform on an X server");
    // Left open at the end so that each clip adds its own length, the same as that of its tone.
    const QString video = QStringLiteral("testsrc=size=160x120:rate=10:duration=");
    m_shortClip = makeClip(QStringLiteral("short clip.flv"),
                           {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=duration=2"),
                            QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), video + QStringLiteral("2"),
                            QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-c:v"), QStringLiteral("flv1")});
    const QString longSeconds = QString::number(kLongClipSeconds);
    m_longClip = makeClip(QStringLiteral("long clip.flv"),
                          {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=duration=") + longSeconds,
                           QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), video + longSeconds,
                           QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-c:v"), QStringLiteral("flv1")});
    QVERIFY(!m_shortClip.isEmpty());
    QVERIFY(!m_longClip.isEmpty());
}

void PreviewToolTest::refusesToRunWithoutTheMarker()
{
    // No arguments at all, options without the marker, and the marker followed by a start that is
    // no number: each has to give exit code 2 and the word "Incorrect".
    for (const QStringList& arguments : {QStringList{}, QStringList{QStringLiteral("-ss"), QStringLiteral("0"), m_shortClip},
                                         QStringList{QStringLiteral("kesto-tool"), QStringLiteral("-ss"), QStringLiteral("soon"), m_shortClip}}) {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(kPreview, arguments);
        QVERIFY(process.waitForFinished(kEventTimeoutMs));
        QCOMPARE(process.exitCode(), 2);
        QVERIFY(process.readAll().contains("Incorrect"));
    }
}

void PreviewToolTest::endsByItselfWhenTheSourceEnds()
{
    auto player = startPlayer(m_shortClip);
    QVERIFY2(player->window, "no window titled Preview");
    QVERIFY(player->process->waitForFinished(kEventTimeoutMs));
    // Checked before the exit code, which means nothing for a process that crashed.
    QCOMPARE(player->process->exitStatus(), QProcess::NormalExit);
    QCOMPARE(player->process->exitCode(), 0);
}

void PreviewToolTest::pauseHoldsItPastTheEndUntilResumed()
{
    auto player = startPlayer(m_shortClip);
    QVERIFY2(player->window, "no window titled Preview");
    QVERIFY(m_windows.sendKey(player->window, 'P'));
    // Paused within its first two seconds, it is still there when a second player of the clip,
    // started after the pause, has played the clip to its end.
    auto unpaused = startPlayer(m_shortClip);
    QVERIFY2(unpaused->window, "no window titled Preview for the second player");
    QVERIFY(unpaused->process->waitForFinished(kEventTimeoutMs));
    QCOMPARE(unpaused->process->exitCode(), 0);
    QVERIFY(kesto::test::processRuns(static_cast<pid_t>(player->process->processId())));
    // The same key works both ways: this second P resumes the player, which then has to play the
    // rest of the clip and end normally.
    QVERIFY(m_windows.sendKey(player->window, 'P'));
    QVERIFY(player->process->waitForFinished(kEventTimeoutMs));
    QCOMPARE(player->process->exitCode(), 0);
}

void PreviewToolTest::quitKeyEndsIt()
{
    auto player = startPlayer(m_longClip);
    QVERIFY2(player->window, "no window titled Preview");
    QVERIFY(m_windows.sendKey(player->window, 'Q'));
    QVERIFY(player->process->waitForFinished(kEventTimeoutMs));
    // Quitting by key counts as success, with the same exit code as reaching the end.
    QCOMPARE(player->process->exitCode(), 0);
}

void PreviewToolTest::audioOnlySourceGetsAWindowOfTheAskedSize()
{
    const QString audio = makeClip(QStringLiteral("song.mp3"),
                                   {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                    QStringLiteral("sine=duration=2"), QStringLiteral("-c:a"), QStringLiteral("libmp3lame")});
    QVERIFY(!audio.isEmpty());
    auto player = startPlayer(audio, 0, 272, 232);
    QVERIFY2(player->window, "no window titled Preview");
    // There is no picture to take a size from, and 272 by 232 differs from the default of
    // startPlayer, so the match comes from the -x and -y passed here.
    QCOMPARE(m_windows.geometryOf(player->window).size(), QSize(272, 232));
    QVERIFY(player->process->waitForFinished(kEventTimeoutMs));
    QCOMPARE(player->process->exitCode(), 0);
}

void PreviewToolTest::startsFromTheAskedSecond()
{
    // Three seconds before the end of a clip of ten minutes it ends after about three seconds.
    auto player = startPlayer(m_longClip, kLongClipSeconds - 3);
    QVERIFY2(player->window, "no window titled Preview");
    QVERIFY(player->process->waitForFinished(kEventTimeoutMs));
    QCOMPARE(player->process->exitCode(), 0);
}

// Supplies main() with the Qt application object that the X11 check and qWait need. The moc output
// is included after it because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(PreviewToolTest)
#include "preview_gui_test.moc"
