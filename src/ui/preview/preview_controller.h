// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "preview/player_host.h"

#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class QAbstractButton;
class QLabel;
class QSlider;
class QWidget;

namespace kesto::joblist {
class JobList;
}

namespace kesto::ui {

class EffectDialog;
class TrimDialog;

// The main window's controls that the preview drives.
struct PreviewControls {
    QWidget* playpanel = nullptr;  // must be able to have a native window of its own
    QSlider* TrackBar1 = nullptr;
    QLabel* pretimeLabel = nullptr;
    QLabel* videoNamelabel = nullptr;
    QLabel* moveEdit = nullptr;  // a sibling of TrackBar1
    QAbstractButton* previewBtn = nullptr;
    QAbstractButton* pauseBtn = nullptr;
    QAbstractButton* stopBtn = nullptr;
};

// The main window's preview: Play, Pause, Stop, the seek bar and its labels, the one-second tick
// and the embedded player. Playback time is counted here, one second per tick; nothing is read from
// the player. Seeking gives up the running player and starts a new one at the chosen second.
class PreviewController : public QObject {
    Q_OBJECT
public:
    static constexpr int kAttempts = 41;
    static constexpr int kTickMs = 1000;
    static constexpr const char* kLongSourceRefusal = QT_TRANSLATE_NOOP(
        "PreviewController",
        "The trim dialog works within one day (up to 23:59:59); this file lasts %1. It is converted whole.");

    // mainWindow is where refusals are placed. The controller connects itself to the controls.
    PreviewController(const PreviewControls& controls, joblist::JobList& jobs, const QString& programFolder,
                      QWidget* mainWindow);

    // Hides the output name editor; Play's start path calls it.
    std::function<void()> hideNameEditor;
    // Shows a refusal; by default a message box placed at the main window.
    std::function<void(const QString& text)> refuse;

    // Resumes a paused player, or starts one for the selected job at the seek bar's second.
    void previewBtnClick();
    void pauseBtnClick();
    // Also what a click on a row, the Trim button and the power guard perform.
    void stopBtnClick();
    void previewTick();

    // Makes the job at row the preview's source. A duration that is no time throws the conversion
    // error before anything changes.
    void loadPreviewSource(int row);
    // After Clear or Remove: the preview area as at start, and any player quit.
    void resetPreview();
    // When the program ends: Q to the player window, if there is one.
    void quitPlayer();

    // The Trim and Effect buttons: the dialog for the selected job (the only job when none is
    // selected); OK stores the span or the volume into that job.
    void trimBtnClick();
    void effectBtnClick();
    // Created on first use and kept.
    TrimDialog* trimDialog();
    EffectDialog* effectDialog();

    const QString& previewSource() const { return m_previewSource; }
    const QString& previewDuration() const { return m_previewDuration; }
    int previewSeconds() const { return m_previewSeconds; }
    int previewElapsed() const { return m_previewElapsed; }
    bool hasPlayerWindow() const { return m_player.hasPlayerWindow(); }
    bool isTicking() const { return m_tick.isActive(); }
    PlayerHost& player() { return m_player; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TrackBar1Change(int position);
    void TrackBar1MouseDown();
    void TrackBar1MouseMove(int x);
    void TrackBar1MouseUp();
    void showPlaying(bool playing);  // Pause shown and enabled, or Play
    void showEndOfPlay();            // the player let go of, the panel stopped at 0
    int jobForDialog();               // the selected job, or -1 after the refusal

    PreviewControls m_controls;
    joblist::JobList& m_jobs;
    QWidget* m_mainWindow;
    QString m_programFolder;
    PlayerHost m_player;
    TrimDialog* m_trimDialog = nullptr;
    EffectDialog* m_effectDialog = nullptr;
    QTimer m_tick;
    bool m_barHeld = false;  // a mouse button is down on the seek bar
    QString m_previewSource;
    QString m_previewDuration;
    int m_previewSeconds = 0;
    int m_previewElapsed = 0;
};

}  // namespace kesto::ui
