// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "preview/player_host.h"
#include "preview/skinned_dialog.h"
#include "preview/trim_span_editor.h"

#include <QTimer>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kesto::ui {

class PictureButton;
class SpanSlider;
class TimeEdit;

// The trim dialog: a job's span as a start and an end time, with its own player to find them.
// The span edits keep start <= end <= duration; only OK hands them to the job.
class TrimDialog : public SkinnedDialog {
    Q_OBJECT
public:
    static constexpr int kAttempts = 31;
    static constexpr int kTickMs = 1000;

    TrimDialog(const QString& programFolder, QWidget* parent);
    ~TrimDialog() override;

    // The job's texts, set before each showing; shows them at once (the dialog's activation).
    // A duration that is no time throws the conversion error and changes nothing.
    void setJob(const QString& sourcePath, const QString& durationText, const QString& startText,
                const QString& lengthText);

    // What OK gives the job: the start and the selected length.
    QString trimStart() const;
    QString trimLength() const;
    // False when the edits hold no span a job can take (they always do after the change rules).
    bool hasValidSpan() const { return m_span.hasValidSpan(); }

    PlayerHost& player() { return m_player; }
    bool isTicking() const { return m_tick.isActive(); }
    int trimElapsed() const { return m_trimElapsed; }

    void playBtnClick();
    void pauseBtnClick();
    void startBtnClick();
    void endBtnClick();
    void resetBtnClick();
    void trimTick();

public Q_SLOTS:
    void done(int result) override;

protected:
    bool event(QEvent* event) override;

private:
    void buildControls();
    void activate();
    void deactivate();
    void stopPlayer();  // tick off, window forgotten, every player ended, Play shown
    void edited(preview::TrimSpanEditor::Edit which, const QString& text);
    void showSpan();
    void showPlaying(bool playing);
    TimeEdit* editOf(preview::TrimSpanEditor::Edit which) const;

    QString m_sourcePath;
    QString m_durationText;
    QString m_startText;
    QString m_lengthText;
    preview::TrimSpanEditor m_span;

    PlayerHost m_player;
    QTimer m_tick;
    int m_trimElapsed = 0;
    bool m_deactivated = false;

    TimeEdit* m_edit1 = nullptr;
    TimeEdit* m_edit2 = nullptr;
    QLineEdit* m_edit3 = nullptr;
    QPushButton* m_resetBtn = nullptr;
    QWidget* m_playpanel = nullptr;
    SpanSlider* m_trackBar = nullptr;
    QLabel* m_staticText1 = nullptr;
    PictureButton* m_playBtn = nullptr;
    PictureButton* m_pauseBtn = nullptr;
    PictureButton* m_startBtn = nullptr;
    PictureButton* m_endBtn = nullptr;
    QPushButton* m_okBtn = nullptr;
    QPushButton* m_cancelBtn = nullptr;
};

}  // namespace kesto::ui
