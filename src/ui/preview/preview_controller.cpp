// SPDX-License-Identifier: GPL-3.0-or-later
#include "preview/preview_controller.h"

#include "app/message_boxes.h"
#include "app/time_text.h"
#include "app/tip_text.h"
#include "joblist/job_list.h"
#include "preview/effect_dialog.h"
#include "preview/playback_clock.h"
#include "preview/trim_dialog.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QSlider>

namespace kesto::ui {

namespace {

// Drives one preview session against the job list: a source is loaded, a player is started in the
// panel, and m_tick counts playback seconds that move the seek bar and its time label. The bar's
// value is the start position for every new player, so stop, end of play and seek work by setting
// the bar and letting the next start read it. Whether the player has a window decides if Play
// resumes or starts afresh. Q must therefore go out before the player is released, because
// releasing forgets the window the key is sent to.
const char* const kNoSourceCaption = QT_TRANSLATE_NOOP("MainWindow", "Preview the source file");
// The macro only marks the text for translation. The translate() call that uses it has to name the
// same context, "PreviewController", or the lookup finds nothing.
const char* const kSelectFirst = QT_TRANSLATE_NOOP("PreviewController", "First select a file in the filelist!");

void showEnabled(QWidget* widget, bool on)
{
    widget->setEnabled(on);
    widget->setVisible(on);
}

}  // namespace

PreviewController::PreviewController(const PreviewControls& controls, joblist::JobList& jobs,
                                     const QString& programFolder, QWidget* mainWindow)
    : QObject(mainWindow),
      m_controls(controls),
      m_jobs(jobs),
      m_mainWindow(mainWindow),
      m_programFolder(programFolder),
      m_player(programFolder)
{
    refuse = [this](const QString& text) { showRefusal(m_mainWindow, text); };

    m_tick.setInterval(kTickMs);
    connect(&m_tick, &QTimer::timeout, this, &PreviewController::previewTick);
    connect(m_controls.previewBtn, &QAbstractButton::clicked, this, &PreviewController::previewBtnClick);
    connect(m_controls.pauseBtn, &QAbstractButton::clicked, this, &PreviewController::pauseBtnClick);
    connect(m_controls.stopBtn, &QAbstractButton::clicked, this, &PreviewController::stopBtnClick);
    // valueChanged also fires when the tick or a reset moves the bar, so it only refreshes the
    // time label. Seeking hangs on the mouse release in eventFilter instead; otherwise each tick
    // would restart the player.
    connect(m_controls.TrackBar1, &QSlider::valueChanged, this, &PreviewController::TrackBar1Change);
    // A player that ends by itself before the counted end leaves the panel as the end of play does.
    connect(&m_player, &PlayerHost::playerEnded, this, &PreviewController::showEndOfPlay);
    m_controls.TrackBar1->setMouseTracking(true);  // the floating time follows the mouse unpressed too
    m_controls.TrackBar1->installEventFilter(this);
}

void PreviewController::showPlaying(bool playing)
{
    showEnabled(m_controls.pauseBtn, playing);
    showEnabled(m_controls.previewBtn, !playing);
}

void PreviewController::loadPreviewSource(int row)
{
    // The conversion comes before the first assignment, so when it throws, the previous source,
    // its duration and the labels stay as they were.
    const joblist::JobRecord& job = m_jobs.record(row);
    const int seconds = app::timeToSeconds(job.durationText);
    m_previewSeconds = seconds;
    m_previewDuration = job.durationText;
    m_previewSource = job.sourcePath;

    m_controls.videoNamelabel->setText(preview::previewCaption(QFileInfo(m_previewSource).fileName()));
    m_controls.videoNamelabel->setToolTip(app::wrappedTip(m_previewSource));
    m_controls.pretimeLabel->setText(preview::pretimeText(0, m_previewDuration));
    // Shrinking the range pulls the bar's value in with it. With the bar at 90 and a new job of 60
    // seconds the value becomes 60, so a start never asks for a second beyond the source.
    m_controls.TrackBar1->setRange(0, m_previewSeconds);
    m_controls.TrackBar1->setEnabled(true);
}

void PreviewController::previewBtnClick()
{
    // P toggles, so it may be sent here only while the player is paused. Play is hidden during
    // playback, which keeps the button and the player in step.
    if (m_player.hasPlayerWindow()) {
        m_tick.start();
        m_player.sendKey('P');
        showPlaying(true);
        return;
    }

    if (m_jobs.count() == 1)
        m_jobs.select(0);
    const int row = m_jobs.selectedJob();
    if (row < 0) {
        refuse(QCoreApplication::translate("PreviewController", kSelectFirst));
        return;
    }

    // An unset std::function throws when called, hence the test.
    if (hideNameEditor)
        hideNameEditor();
    m_controls.TrackBar1->setEnabled(true);
    m_controls.previewBtn->setEnabled(true);
    loadPreviewSource(row);
    // Read after loadPreviewSource, which may have clamped the bar to the new job's length.
    m_previewElapsed = m_controls.TrackBar1->value();

    // This call can take about two seconds (41 looks, 50 ms apart). The tick starts only once the
    // window is embedded, so the wait isn't counted as playback.
    if (m_player.startPlayer(m_previewSource, m_previewElapsed, m_controls.playpanel, kAttempts, QString())) {
        m_tick.start();
        showPlaying(true);
        m_controls.stopBtn->setEnabled(true);
    }
}

void PreviewController::pauseBtnClick()
{
    // The window is kept, and that is how the next previewBtnClick knows to resume instead of
    // starting a new player.
    m_player.sendKey('P');
    showPlaying(false);
    m_tick.stop();
}

void PreviewController::stopBtnClick()
{
    m_tick.stop();
    m_controls.TrackBar1->setValue(0);
    m_previewElapsed = 0;
    // The key has to precede the release: releasePlayer forgets the window, and sendKey does
    // nothing without one. The argument true gives the player its grace period to act on Q.
    m_player.sendKey('Q');
    m_player.releasePlayer(true);
    showPlaying(false);
    m_controls.stopBtn->setEnabled(false);
    if (m_jobs.selectedJob() < 0)
        m_controls.videoNamelabel->setText(QCoreApplication::translate("MainWindow", kNoSourceCaption));
}

void PreviewController::previewTick()
{
    // The count goes on in m_previewElapsed even while the bar is held; only the display is left
    // alone.
    if (preview::previewTickStep(m_previewElapsed, m_previewSeconds) == preview::TickStep::Advanced) {
        // A bar held under the mouse belongs to the user: the release seeks to where it was put.
        if (m_barHeld)
            return;
        m_controls.TrackBar1->setValue(m_previewElapsed);
        m_controls.pretimeLabel->setText(preview::pretimeText(m_previewElapsed, m_previewDuration));
        return;
    }
    // Reached when the counted time has run out while the player may still be running. When the
    // player ends first, playerEnded leads straight to showEndOfPlay and no key is needed.
    m_player.sendKey('Q');
    showEndOfPlay();
}

void PreviewController::showEndOfPlay()
{
    m_tick.stop();
    m_player.releasePlayer(true);
    showPlaying(false);
    m_controls.stopBtn->setEnabled(false);
    m_controls.TrackBar1->setValue(0);
    // Written explicitly because setValue(0) emits no valueChanged when the bar already stands at
    // 0.
    m_controls.pretimeLabel->setText(preview::pretimeText(0, m_previewDuration));
}

void PreviewController::resetPreview()
{
    m_previewSource.clear();
    m_previewSeconds = 0;
    m_controls.videoNamelabel->setText(QCoreApplication::translate("MainWindow", kNoSourceCaption));
    m_controls.TrackBar1->setValue(0);
    m_controls.TrackBar1->setEnabled(false);
    // Must follow setValue(0) above: that change runs TrackBar1Change, which would write the old
    // job's duration back into the label.
    m_controls.pretimeLabel->setText(QStringLiteral("00:00:00 / 00:00:00"));
    m_controls.previewBtn->setEnabled(false);
    m_controls.previewBtn->show();
    showEnabled(m_controls.pauseBtn, false);
    m_controls.stopBtn->setEnabled(false);
    if (m_player.hasPlayerWindow()) {
        m_player.sendKey('Q');
        m_player.releasePlayer(true);
        m_tick.stop();
    }
}

void PreviewController::quitPlayer()
{
    m_tick.stop();
    m_player.sendKey('Q');
    m_player.releasePlayer(true);
}

// Selects the only job by itself when nothing is selected, so a single-entry list needs no click.
// With an empty list, or several jobs and no selection, it refuses and returns -1, which callers
// must check before using the row.
int PreviewController::jobForDialog()
{
    if (m_jobs.selectedJob() < 0) {
        if (m_jobs.count() != 1) {
            refuse(QCoreApplication::translate("PreviewController", kSelectFirst));
            return -1;
        }
        m_jobs.select(0);
    }
    return m_jobs.selectedJob();
}

TrimDialog* PreviewController::trimDialog()
{
    // Parented to the main window, which deletes it, so the pointer stays valid between uses and
    // is never freed here.
    if (!m_trimDialog)
        m_trimDialog = new TrimDialog(m_programFolder, m_mainWindow);
    return m_trimDialog;
}

EffectDialog* PreviewController::effectDialog()
{
    if (!m_effectDialog)
        m_effectDialog = new EffectDialog(m_mainWindow);
    return m_effectDialog;
}

void PreviewController::trimBtnClick()
{
    TrimDialog* dialog = trimDialog();
    const int row = jobForDialog();
    if (row < 0)
        return;
    const joblist::JobRecord& job = m_jobs.record(row);
    // The dialog's times are times of day: a source of a day or more would get a span cut short.
    bool hours = false;
    // Only the part before the first colon counts: "23:59:59" passes, "24:00:00" is refused. Text
    // that isn't a number converts to 0 and passes this test.
    if (job.durationText.section(u':', 0, 0).toInt(&hours) >= 24 && hours) {
        refuse(QCoreApplication::translate("PreviewController", kLongSourceRefusal).arg(job.durationText));
        return;
    }
    // The trim dialog ends every player of the program when it closes or loses activation, so the
    // main preview is stopped in good order first and its buttons match.
    if (m_controls.stopBtn->isEnabled())
        stopBtnClick();
    dialog->setJob(job.sourcePath, job.durationText, job.trimStart, job.trimLength);
    dialog->placeOver(m_mainWindow);
    // The row is looked up again: nothing can remove jobs while the dialog is modal, but the
    // record is only written when the span is one a conversion can take.
    if (dialog->exec() == QDialog::Accepted && dialog->hasValidSpan() && row < m_jobs.count()) {
        joblist::JobRecord& target = m_jobs.record(row);
        target.trimStart = dialog->trimStart();
        target.trimLength = dialog->trimLength();
    }
}

void PreviewController::effectBtnClick()
{
    EffectDialog* dialog = effectDialog();
    const int row = jobForDialog();
    if (row < 0)
        return;
    // The dialog object is kept between uses, so both values are loaded from the job each time;
    // otherwise it would show those of the job edited before.
    dialog->setVolume(m_jobs.record(row).volumePercent);
    dialog->setLoudness(m_jobs.record(row).loudness);
    dialog->placeOver(m_mainWindow);
    if (dialog->exec() == QDialog::Accepted && row < m_jobs.count()) {
        m_jobs.record(row).volumePercent = dialog->volume();
        m_jobs.record(row).loudness = dialog->loudness();
    }
}

void PreviewController::TrackBar1Change(int position)
{
    m_controls.pretimeLabel->setText(preview::pretimeText(position, m_previewDuration));
}

void PreviewController::TrackBar1MouseDown()
{
    m_barHeld = true;
    m_controls.moveEdit->show();
}

void PreviewController::TrackBar1MouseMove(int x)
{
    QLabel* label = m_controls.moveEdit;
    // The label is a sibling of the bar, so the bar's own x is added to the mouse position inside
    // it. A bar at x 10 and a mouse at 100 put the label at 94; its height never changes.
    label->move(m_controls.TrackBar1->x() + x - 16, label->y());
    label->setText(app::secondsToTime(m_controls.TrackBar1->value()));
}

void PreviewController::TrackBar1MouseUp()
{
    m_barHeld = false;
    // startPlayer lets timers run while it looks for the window, so a tick left active would count
    // seconds with no player showing.
    m_tick.stop();
    // The replaced player is ended here rather than left playing until some later start; when no
    // new one comes (nothing selected, or no window), the preview says so.
    m_player.releasePlayer(false);
    // Works as a seek only because the release above forgot the window. With a window still known,
    // this call would send P and return without a new start.
    previewBtnClick();
    if (!m_player.hasPlayerWindow()) {
        showPlaying(false);
        m_controls.stopBtn->setEnabled(false);
    }
    m_controls.moveEdit->hide();
    // loadPreviewSource has written the label for second 0, so the chosen position is put back.
    m_controls.pretimeLabel->setText(preview::pretimeText(m_controls.TrackBar1->value(), m_previewDuration));
}

bool PreviewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_controls.TrackBar1)
        return false;
    // The filter sees the mouse before the bar does, even while the bar is disabled: a disabled
    // bar does nothing (a hold it had when it was disabled ends without a seek).
    if (!m_controls.TrackBar1->isEnabled()) {
        if (event->type() == QEvent::MouseButtonRelease && m_barHeld) {
            m_barHeld = false;
            m_controls.moveEdit->hide();
        }
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        TrackBar1MouseDown();
        return false;
    case QEvent::MouseMove:
        // The bar moves its thumb first, so the floating time shows where it went.
        watched->event(event);
        TrackBar1MouseMove(static_cast<QMouseEvent*>(event)->position().toPoint().x());
        return true;
    case QEvent::MouseButtonRelease:
        // The bar finishes its own release handling first, so TrackBar1MouseUp reads the final
        // value as the seek target.
        watched->event(event);
        TrackBar1MouseUp();
        return true;
    default:
        return false;
    }
}

}  // namespace kesto::ui
