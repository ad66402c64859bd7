// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's preview with the real `preview` tool: embedding, pause and resume, stop, the end
// of play and seeking, each checked on the X server and in /proc.
#include "app/application.h"
#include "app/main_window.h"
#include "app/picture_button.h"
#include "app/picture_panel.h"
#include "joblist/job_list.h"
#include "platform/x11/x11_windows.h"
#include "preview/preview_controller.h"
#include "support/event_wait.h"
#include "support/preview_fixtures.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QScopeGuard>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

#include <xcb/xcb.h>

using kesto::platform::X11Windows;
using kesto::test::childPlayers;
using kesto::test::commandLineOf;
using kesto::test::kEventTimeoutMs;
using kesto::test::pressUntil;
using kesto::ui::MainWindow;
using kesto::ui::PreviewController;

namespace {

// Plays generated media through the preview tool and compares three views of the same moment: the
// controls of the main window, the controller's state, and what the X server and the process table
// say. Tools and media are prepared once, while each test gets a new window and ends by waiting
// until no player process is left, so that the counts of child players in the next test start from
// zero. A test adds a job, starts it with pressPlay(), then works the buttons or the seek bar by
// mouse events. What depends on the player or on the tick is waited for with a time limit, and
// what a click must do at once is checked directly after it.
constexpr int kVideoSeconds = 4;

// Asks the style where it draws the thumb and returns the middle in the slider's own coordinates.
// initFrom() fills in only the general widget state, so range, orientation and value are copied by
// hand. The result holds for the current value only: after setValue() it has to be asked for
// again.
QPoint handleCentre(QSlider* slider)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->value();
    option.sliderValue = slider->value();
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).center();
}

// Climbs from the window's parent until the ancestor is met or parentOf() gives 0. A window does
// not count as inside itself, and any depth between the two is accepted.
bool isInside(X11Windows& windows, X11Windows::WindowId window, X11Windows::WindowId ancestor)
{
    for (X11Windows::WindowId at = windows.parentOf(window); at != 0; at = windows.parentOf(at)) {
        if (at == ancestor)
            return true;
    }
    return false;
}

}  // namespace

// The folder and the media files are shared by all tests and must not be altered by them; the
// window and the list of refusals are renewed in init().
class PreviewPlayerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void playEmbedsThePlayerInsideThePanel();
    void playerWindowIsNeverMappedOnItsOwn();
    void pauseAndPlayResumeTheSamePlayer();
    void stopLeavesNoPlayerRunning();
    void endOfPlayLeavesNoPlayerRunning();
    void seekStartsANewPlayerAtTheChosenSecond();
    void seekWhilePausedGivesUpThePausedPlayer();
    void heldSeekBarIsLeftAloneByTheTick();
    void severalJobsAndNoneSelectedRefuse();
    void clearResetsThePreviewAndEndsThePlayer();
    void timersRunWhileThePlayerIsLookedFor();
    void playerLetGoOfWhileLookedForIsGivenUp();
    void disabledSeekBarDoesNothing();
    void playerEndingBeforeTheStatedLengthStopsThePanel();

private:
    // Reached through m_window at each call, because init() replaces the window and with it the
    // controller and the controls.
    PreviewController& preview() { return m_window->preview(); }
    const kesto::ui::MainWindowControls& controls() { return m_window->controls(); }
    void addJob(const QString& path, const QString& durationText = QStringLiteral("00:00:04"));
    void startPlaying();
    bool pressPlay();  // until a player window is embedded

    QTemporaryDir m_folder;
    // The folder given to every MainWindow here, in place of KESTO_PROGRAM_DIR itself.
    QString m_programFolder;
    QString m_video;
    QString m_longTone;  // never played to its end within a test
    std::unique_ptr<MainWindow> m_window;
    QStringList m_refusals;
};

// The tool and the two media files are checked one after the other, so a missing build or a failed
// ffmpeg run is reported as such and not as a timeout in some later test. When this function
// fails, Qt Test does not run the tests.
void PreviewPlayerTest::initTestCase()
{
    QVERIFY2(QFileInfo(QStringLiteral(KESTO_PROGRAM_DIR "/preview")).isExecutable(), "the preview tool is built");
    QVERIFY(QDir().mkpath(m_folder.filePath(QStringLiteral("program"))));
    m_programFolder = kesto::test::privateProgramFolder(m_folder.filePath(QStringLiteral("program")));
    QVERIFY(!m_programFolder.isEmpty());
    m_video = kesto::test::makeTestVideo(m_folder.path(), kVideoSeconds);
    QVERIFY2(!m_video.isEmpty(), "ffmpeg made the test video");
    m_longTone = kesto::test::makeTestTone(m_folder.path(), 600, QStringLiteral("long tone.mp3"));
    QVERIFY2(!m_longTone.isEmpty(), "ffmpeg made the long tone");
}

// Collects refusals in m_refusals, where tests can compare their text and number. The hook is set
// on the new window's controller, so it has to be renewed with each window.
void PreviewPlayerTest::init()
{
    m_refusals.clear();
    m_window = std::make_unique<MainWindow>(m_programFolder);
    m_window->move(0, 0);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    preview().refuse = [this](const QString& text) { m_refusals << text; };
}

// Destroying the window lets go of the player, but the process may need a moment to end; the wait
// keeps it out of the next test's childPlayers().
void PreviewPlayerTest::cleanup()
{
    m_window.reset();
    QTRY_VERIFY_WITH_TIMEOUT(childPlayers().isEmpty(), kEventTimeoutMs);
}

// The length shown and counted by the panel comes from durationText, not from the file, so a
// caller can state one that the media do not have.
void PreviewPlayerTest::addJob(const QString& path, const QString& durationText)
{
    kesto::joblist::Job job;
    job.caption = QFileInfo(path).fileName();
    job.durationText = durationText;
    job.status = QStringLiteral("ready");
    job.record.sourcePath = path;
    job.record.durationText = job.durationText;
    job.record.trimLength = job.durationText;
    m_window->jobList().addJob(job);
    controls().previewBtn->setEnabled(true);  // what adding the first job does
}

// Clicks Play and waits for an embedded player window, passing on whether one came. Tests that
// expect no player click the button once themselves instead.
bool PreviewPlayerTest::pressPlay()
{
    return pressUntil([this] { QTest::mouseClick(controls().previewBtn, Qt::LeftButton); },
                      [this] { return preview().hasPlayerWindow(); });
}

// Plays the four-second clip, so a test that uses this has to be done with the running player
// before its end; the stop test, which needs longer, plays m_longTone.
void PreviewPlayerTest::startPlaying()
{
    addJob(m_video);
    QVERIFY(pressPlay());
}

void PreviewPlayerTest::playEmbedsThePlayerInsideThePanel()
{
    startPlaying();
    const auto& c = controls();

    // The only job was chosen and loaded.
    QCOMPARE(m_window->jobList().selectedJob(), 0);
    QCOMPARE(c.videoNamelabel->text(), QStringLiteral("clip.flv"));
    QCOMPARE(c.videoNamelabel->toolTip(), m_video);
    QCOMPARE(c.TrackBar1->maximum(), kVideoSeconds);
    QVERIFY(c.TrackBar1->isEnabled());

    const pid_t pid = preview().player().playerPid();
    // Exactly one child, and the one the controller believes it has.
    QCOMPARE(childPlayers(), QList<pid_t>{pid});
    // The arguments by index: 2 and 3 are the start option and its second, which other tests pick
    // out with value(3) or mid(2, 2); the file comes last.
    QCOMPARE(commandLineOf(pid), (QStringList{QStringLiteral("preview"), QStringLiteral("kesto-tool"),
                                              QStringLiteral("-ss"), QStringLiteral("0"), QStringLiteral("-x"),
                                              QStringLiteral("320"), QStringLiteral("-y"), QStringLiteral("240"),
                                              m_video}));

    // Asks the X server directly, so the embedding is proved by the window tree and not by the
    // controller's word.
    X11Windows windows;
    const auto window = preview().player().playerWindow();
    QCOMPARE(windows.pidOf(window), pid);
    QCOMPARE(windows.titleOf(window), QStringLiteral("Preview"));
    QCOMPARE(windows.parentOf(window), static_cast<X11Windows::WindowId>(c.playpanel->winId()));
    QVERIFY(isInside(windows, window, static_cast<X11Windows::WindowId>(m_window->winId())));
    // The player was asked for 320 by 240 but now measures 263 by 196 at the panel's corner, so it
    // was resized when taken in.
    QCOMPARE(windows.geometryOf(window), QRect(0, 0, 263, 196));
    QVERIFY(windows.isMapped(window));

    QVERIFY(c.pauseBtn->isVisible() && c.pauseBtn->isEnabled());
    QVERIFY(!c.previewBtn->isVisible() && !c.previewBtn->isEnabled());
    QVERIFY(c.stopBtn->isEnabled());
    QVERIFY(preview().isTicking());

    // The first tick moves bar and label together. The label is read straight after, with no
    // events handled in between, so it still belongs to second 1.
    QTRY_COMPARE_WITH_TIMEOUT(c.TrackBar1->value(), 1, kEventTimeoutMs);
    QCOMPARE(c.pretimeLabel->text(), QStringLiteral("00:00:01 / 00:00:04"));
}

void PreviewPlayerTest::playerWindowIsNeverMappedOnItsOwn()
{
    // A connection of our own that hears of every window made, mapped or taken away on the root.
    xcb_connection_t* observer = xcb_connect(nullptr, nullptr);
    // A failing QVERIFY returns from the function, so the connection is closed by a guard and not
    // by a last line.
    const auto closeObserver = qScopeGuard([observer] { xcb_disconnect(observer); });
    QVERIFY(xcb_connection_has_error(observer) == 0);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(observer)).data->root;
    // On the root this mask reports the creation, mapping and reparenting of its direct children.
    // A window mapped after it has moved into the panel is no longer one of them and sends the
    // root no map event.
    const quint32 mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(observer, root, XCB_CW_EVENT_MASK, &mask);
    // The reply arrives only after the server has handled the request before it, so the observer
    // is listening before the player starts. Without this round trip the window's creation could
    // be missed. The reply is allocated by xcb and freed by the caller.
    free(xcb_get_input_focus_reply(observer, xcb_get_input_focus(observer), nullptr));

    startPlaying();
    const auto window = preview().player().playerWindow();
    QVERIFY(window != 0);
    // A round trip: every event of the embedding has reached the observer before its reply.
    free(xcb_get_input_focus_reply(observer, xcb_get_input_focus(observer), nullptr));
    // Events of other windows arrive on the root as well, so each flag is raised only by the
    // player's own window and then stays up.
    bool created = false;
    bool reparented = false;
    bool mappedOnRoot = false;
    // Takes the events already queued and ends when there are none, without waiting; the round
    // trip above is what makes the queue complete. Each event must be freed.
    while (xcb_generic_event_t* event = xcb_poll_for_event(observer)) {
        // The top bit only marks events sent by another client, so it is masked off before the
        // type is compared.
        switch (event->response_type & 0x7f) {
        case XCB_CREATE_NOTIFY:
            created = created || reinterpret_cast<xcb_create_notify_event_t*>(event)->window == window;
            break;
        case XCB_REPARENT_NOTIFY:
            reparented = reparented || reinterpret_cast<xcb_reparent_notify_event_t*>(event)->window == window;
            break;
        case XCB_MAP_NOTIFY:
            mappedOnRoot = mappedOnRoot || reinterpret_cast<xcb_map_notify_event_t*>(event)->window == window;
            break;
        default:
            break;
        }
        free(event);
    }
    QVERIFY(created);     // made on the root, where a map would have been seen
    QVERIFY(reparented);  // and taken from there into the panel
    QVERIFY(!mappedOnRoot);
    QVERIFY(X11Windows().isMapped(window));
}

// Pause has to keep the process and its window and stop only the counting; Play must then go on
// with the same process from the same second.
void PreviewPlayerTest::pauseAndPlayResumeTheSamePlayer()
{
    startPlaying();
    const auto& c = controls();
    const pid_t pid = preview().player().playerPid();
    // Pausing later than second 0 lets a resume be told from a start at the beginning.
    QTRY_VERIFY_WITH_TIMEOUT(preview().previewElapsed() >= 1, kEventTimeoutMs);

    QTest::mouseClick(c.pauseBtn, Qt::LeftButton);
    const int pausedAt = preview().previewElapsed();
    QVERIFY(!preview().isTicking());
    QVERIFY(preview().hasPlayerWindow());
    QVERIFY(c.previewBtn->isVisible() && c.previewBtn->isEnabled());
    QVERIFY(!c.pauseBtn->isVisible());
    QVERIFY(c.stopBtn->isEnabled());
    // A timer due after two of the tick's turns: Qt fires timers in the order they fall due, so a
    // tick still running would have come first.
    QTimer later;
    later.setSingleShot(true);
    later.setTimerType(Qt::PreciseTimer);
    bool due = false;
    connect(&later, &QTimer::timeout, this, [&due] { due = true; });
    later.start(2 * PreviewController::kTickMs);
    QTRY_VERIFY_WITH_TIMEOUT(due, kEventTimeoutMs);
    // Two tick lengths have passed, so a count that had gone on would be ahead of pausedAt by now.
    QCOMPARE(preview().previewElapsed(), pausedAt);

    QTest::mouseClick(c.previewBtn, Qt::LeftButton);
    QVERIFY(preview().isTicking());
    QCOMPARE(preview().player().playerPid(), pid);
    QCOMPARE(childPlayers(), QList<pid_t>{pid});
    // Counting goes on from the pause: paused at 1, the next tick gives 2. The thumb follows to
    // the same second.
    QTRY_COMPARE_WITH_TIMEOUT(preview().previewElapsed(), pausedAt + 1, kEventTimeoutMs);
    QCOMPARE(c.TrackBar1->value(), pausedAt + 1);
}

void PreviewPlayerTest::stopLeavesNoPlayerRunning()
{
    // A source far longer than the wait below: the player ends in it only if it quits.
    addJob(m_longTone);
    QVERIFY(pressPlay());
    const auto& c = controls();
    // Lets playback leave second 0, so that the return to 0 after Stop is a visible change.
    QTRY_COMPARE_WITH_TIMEOUT(c.TrackBar1->value(), 1, kEventTimeoutMs);

    // Taken before the click, since Stop makes the controller let go of the player.
    const pid_t stopped = preview().player().playerPid();
    QTest::mouseClick(c.stopBtn, Qt::LeftButton);
    QVERIFY(!preview().hasPlayerWindow());
    QVERIFY(!preview().isTicking());
    QCOMPARE(c.TrackBar1->value(), 0);
    QCOMPARE(preview().previewElapsed(), 0);
    QVERIFY(c.previewBtn->isVisible() && c.previewBtn->isEnabled());
    QVERIFY(!c.pauseBtn->isVisible() && !c.pauseBtn->isEnabled());
    QVERIFY(!c.stopBtn->isEnabled());
    // The player quit on Q by itself: it neither played on nor was killed at the end of its grace.
    QVERIFY(kesto::test::endsByItself(stopped, kEventTimeoutMs));
    QTRY_VERIFY_WITH_TIMEOUT(childPlayers().isEmpty(), kEventTimeoutMs);

    // The next Play starts again from the beginning.
    QVERIFY(pressPlay());
    QCOMPARE(commandLineOf(preview().player().playerPid()).value(3), QStringLiteral("0"));
}

// Nothing is clicked after the start: the four seconds run out and the panel must go back to its
// stopped state by itself. The job stays loaded, so the label keeps its total of 00:00:04.
void PreviewPlayerTest::endOfPlayLeavesNoPlayerRunning()
{
    startPlaying();
    const auto& c = controls();
    QTRY_VERIFY_WITH_TIMEOUT(!preview().hasPlayerWindow(), kEventTimeoutMs);
    QVERIFY(!preview().isTicking());
    QCOMPARE(c.TrackBar1->value(), 0);
    QCOMPARE(c.pretimeLabel->text(), QStringLiteral("00:00:00 / 00:00:04"));
    QVERIFY(c.previewBtn->isVisible() && c.previewBtn->isEnabled());
    QVERIFY(!c.pauseBtn->isVisible());
    QVERIFY(!c.stopBtn->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(childPlayers().isEmpty(), kEventTimeoutMs);
}

void PreviewPlayerTest::seekStartsANewPlayerAtTheChosenSecond()
{
    startPlaying();
    QSlider* bar = controls().TrackBar1;
    const pid_t first = preview().player().playerPid();

    // The press has to hit the thumb to take hold of it; from then until the release the time is
    // shown in moveEdit.
    QTest::mousePress(bar, Qt::LeftButton, {}, handleCentre(bar));
    QVERIFY(controls().moveEdit->isVisible());
    // The value is set directly because the distance in pixels per second depends on the style.
    // The mouse is then moved to where the thumb now is, so that the drag agrees with second 3.
    bar->setValue(3);
    const QPoint at = handleCentre(bar);
    QTest::mouseMove(bar, at);
    QTRY_COMPARE_WITH_TIMEOUT(controls().moveEdit->text(), QStringLiteral("00:00:03"), kEventTimeoutMs);
    // The time travels with the pointer, 16 pixels to the left of it, counted in the coordinates
    // of the bar's parent.
    QCOMPARE(controls().moveEdit->x(), bar->x() + at.x() - 16);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, at);

    QVERIFY(pressPlay());
    const pid_t second = preview().player().playerPid();
    QVERIFY(second != first);
    QCOMPARE(commandLineOf(second).mid(2, 2), (QStringList{QStringLiteral("-ss"), QStringLiteral("3")}));
    // The count starts at the chosen second, not at 0, and so agrees with the -ss given to the
    // player.
    QCOMPARE(preview().previewElapsed(), 3);
    QVERIFY(!controls().moveEdit->isVisible());
    QCOMPARE(controls().pretimeLabel->text(), QStringLiteral("00:00:03 / 00:00:04"));
    // The first player may still be on its way out when the second is embedded, so the single
    // remaining child is waited for.
    QTRY_COMPARE_WITH_TIMEOUT(childPlayers(), QList<pid_t>{second}, kEventTimeoutMs);
}

// A tick normally moves the thumb, which would pull it out of the user's hand during a drag. From
// a start at 0 the count reaches 2 here while the thumb stays at 3, and only the release turns
// that 3 into a seek.
void PreviewPlayerTest::heldSeekBarIsLeftAloneByTheTick()
{
    startPlaying();
    QSlider* bar = controls().TrackBar1;
    const int startedAt = preview().previewElapsed();
    QTest::mousePress(bar, Qt::LeftButton, {}, handleCentre(bar));
    bar->setValue(3);
    QTest::mouseMove(bar, handleCentre(bar));
    // Ticks come while the mouse holds the bar: playback goes on, the thumb stays where it was put.
    QTRY_VERIFY_WITH_TIMEOUT(preview().previewElapsed() >= startedAt + 2, kEventTimeoutMs);
    QCOMPARE(bar->value(), 3);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, handleCentre(bar));
    QVERIFY(pressPlay());
    QCOMPARE(preview().previewElapsed(), 3);
    QCOMPARE(commandLineOf(preview().player().playerPid()).mid(2, 2),
             (QStringList{QStringLiteral("-ss"), QStringLiteral("3")}));
}

// A seek cannot be carried out by resuming, as the start second is an argument of the process. The
// paused player must therefore be replaced, and Play must not bring it back.
void PreviewPlayerTest::seekWhilePausedGivesUpThePausedPlayer()
{
    startPlaying();
    const pid_t paused = preview().player().playerPid();
    QTest::mouseClick(controls().pauseBtn, Qt::LeftButton);

    QSlider* bar = controls().TrackBar1;
    bar->setValue(2);
    // The release is what triggers the seek; setValue() alone only moves the thumb.
    QTest::mouseRelease(bar, Qt::LeftButton, {}, handleCentre(bar));
    QVERIFY(pressPlay());
    QVERIFY(preview().isTicking());
    const pid_t playing = preview().player().playerPid();
    QVERIFY(playing != paused);
    QCOMPARE(commandLineOf(playing).value(3), QStringLiteral("2"));
    QTRY_COMPARE_WITH_TIMEOUT(childPlayers(), QList<pid_t>{playing}, kEventTimeoutMs);
}

void PreviewPlayerTest::severalJobsAndNoneSelectedRefuse()
{
    addJob(m_video);
    addJob(m_video);
    // A single click and not pressPlay(), which would wait for a window that must not come.
    QTest::mouseClick(controls().previewBtn, Qt::LeftButton);
    QCOMPARE(m_refusals, QStringList{QStringLiteral("First select a file in the filelist!")});
    QVERIFY(!preview().hasPlayerWindow());
    QVERIFY(childPlayers().isEmpty());

    m_window->jobList().select(1);
    QVERIFY(pressPlay());
    // Playback is already running and the job loaded; only the selection is taken away, so that
    // the seek has no job to start.
    m_window->jobList().selectionModel()->clearSelection();

    // A seek with nothing selected refuses too, and the player it gave up does not play on.
    QSlider* bar = controls().TrackBar1;
    QTest::mouseRelease(bar, Qt::LeftButton, {}, handleCentre(bar));
    // The first refusal is from Play, the second from the seek.
    QCOMPARE(m_refusals.size(), 2);
    QVERIFY(!preview().hasPlayerWindow());
    QVERIFY(!preview().isTicking());
    QVERIFY(controls().previewBtn->isVisible() && controls().previewBtn->isEnabled());
    QVERIFY(!controls().pauseBtn->isVisible() && !controls().stopBtn->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(childPlayers().isEmpty(), kEventTimeoutMs);
}

// Goes further than Stop, which keeps the loaded job: source, name and length are dropped too, so
// the total in the label falls to 00:00:00 and both Play and the seek bar are disabled. The list
// is emptied first and the preview reset after it.
void PreviewPlayerTest::clearResetsThePreviewAndEndsThePlayer()
{
    startPlaying();
    m_window->jobList().clearJobs();
    preview().resetPreview();

    const auto& c = controls();
    QVERIFY(!preview().hasPlayerWindow());
    QVERIFY(!preview().isTicking());
    QVERIFY(preview().previewSource().isEmpty());
    QCOMPARE(preview().previewSeconds(), 0);
    QCOMPARE(c.videoNamelabel->text(), QStringLiteral("Preview the source file"));
    QCOMPARE(c.pretimeLabel->text(), QStringLiteral("00:00:00 / 00:00:00"));
    QCOMPARE(c.TrackBar1->value(), 0);
    QVERIFY(!c.TrackBar1->isEnabled());
    QVERIFY(c.previewBtn->isVisible() && !c.previewBtn->isEnabled());
    QVERIFY(!c.pauseBtn->isVisible() && !c.pauseBtn->isEnabled());
    QVERIFY(!c.stopBtn->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(childPlayers().isEmpty(), kEventTimeoutMs);
}

void PreviewPlayerTest::timersRunWhileThePlayerIsLookedFor()
{
    addJob(m_video);
    // A batch's tick, a repaint: the window goes on living while Play waits for the player's window.
    int ticks = 0;
    // At 10 ms the timer comes due many times while a process starts and opens its window, but it
    // can fire only if events are handled during that wait.
    QTimer timer;
    timer.setInterval(10);
    connect(&timer, &QTimer::timeout, this, [&ticks] { ++ticks; });
    timer.start();
    QVERIFY(pressPlay());
    QVERIFY2(ticks > 0, "no timer ran while the player's window was looked for");
}

// The player is given up from inside the wait, so the click that started it must notice this when
// it carries on, and return without embedding or ticking.
void PreviewPlayerTest::playerLetGoOfWhileLookedForIsGivenUp()
{
    addJob(m_video);
    // What the computer going to sleep does while Play still looks for the window.
    QTimer::singleShot(0, this, [this] { preview().quitPlayer(); });
    // One click only: repeated presses would start another player and hide the result of the
    // first.
    QTest::mouseClick(controls().previewBtn, Qt::LeftButton);
    QVERIFY(!preview().hasPlayerWindow());
    QVERIFY(!preview().isTicking());
    QVERIFY(controls().previewBtn->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(childPlayers().isEmpty(), kEventTimeoutMs);

    // Nothing is left over: the next Play plays.
    QVERIFY(pressPlay());
}

void PreviewPlayerTest::disabledSeekBarDoesNothing()
{
    // One job, not yet chosen: Play would play it, and the seek bar is disabled.
    addJob(m_video);
    QSlider* bar = controls().TrackBar1;
    QVERIFY(!bar->isEnabled());
    // Once on the thumb and once near the right end of the bar, since a click beside the thumb can
    // be handled differently from a grab. The move by one pixel makes each a short drag.
    for (const QPoint at : {handleCentre(bar), QPoint(bar->width() - 4, bar->height() / 2)}) {
        QTest::mousePress(bar, Qt::LeftButton, {}, at);
        QTest::mouseMove(bar, at + QPoint(1, 0));
        QTest::mouseRelease(bar, Qt::LeftButton, {}, at + QPoint(1, 0));
    }
    QVERIFY(m_refusals.isEmpty());
    QVERIFY(!preview().hasPlayerWindow());
    QVERIFY(preview().previewSource().isEmpty());
    QVERIFY(!controls().moveEdit->isVisible());
    // -1 means no job is selected: the clicks have not chosen the only job either, which Play
    // would have done.
    QCOMPARE(m_window->jobList().selectedJob(), -1);
    QVERIFY(childPlayers().isEmpty());

    // With several jobs and none selected it shows no refusal either.
    addJob(m_video);
    QTest::mouseClick(bar, Qt::LeftButton, {}, handleCentre(bar));
    QVERIFY(m_refusals.isEmpty());
}

void PreviewPlayerTest::playerEndingBeforeTheStatedLengthStopsThePanel()
{
    // The header says ten minutes, the data stop after about two seconds: the player ends there.
    QFile tone(m_longTone);
    QVERIFY(tone.open(QIODevice::ReadOnly));
    const QString cut = m_folder.filePath(QStringLiteral("cut short.mp3"));
    QFile cutShort(cut);
    QVERIFY(cutShort.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(cutShort.write(tone.read(8000)), qint64(8000));
    // Closing writes out what QFile still has buffered; the player must find all 8000 bytes.
    cutShort.close();
    // Ten minutes are 600 ticks of the panel's count, so within this test only the end of the
    // process can stop it.
    addJob(cut, QStringLiteral("00:10:00"));
    QVERIFY(pressPlay());
    const pid_t player = preview().player().playerPid();
    QVERIFY(kesto::test::endsByItself(player, kEventTimeoutMs));

    const auto& c = controls();
    // The process is gone already, but the panel finds out only when events are handled, which
    // this wait does.
    QTRY_VERIFY_WITH_TIMEOUT(!preview().hasPlayerWindow(), kEventTimeoutMs);
    QVERIFY(preview().previewElapsed() < 600);
    QVERIFY(!preview().isTicking());
    QCOMPARE(c.TrackBar1->value(), 0);
    QCOMPARE(c.pretimeLabel->text(), QStringLiteral("00:00:00 / 00:10:00"));
    QVERIFY(c.previewBtn->isVisible() && c.previewBtn->isEnabled());
    QVERIFY(!c.pauseBtn->isVisible() && !c.pauseBtn->isEnabled());
    QVERIFY(!c.stopBtn->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(childPlayers().isEmpty(), kEventTimeoutMs);

    // Play starts again from the beginning.
    QVERIFY(pressPlay());
    // The early end leaves no start second behind: argument 3 is 0 again.
    QCOMPARE(commandLineOf(preview().player().playerPid()).value(3), QStringLiteral("0"));
}

// The application comes before the test object, as windows and X access depend on it; the exit
// code is 0 only if no test failed.
int main(int argc, char* argv[])
{
    kesto::ui::Application application(argc, argv);
    PreviewPlayerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "preview_player_gui_test.moc"
