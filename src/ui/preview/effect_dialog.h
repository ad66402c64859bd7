// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "preview/skinned_dialog.h"

#include <optional>

class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;

namespace kesto::ui {

// The effect dialog: one job's volume, 0 to 400 %, with the value floating beside the slider's thumb,
// or instead of the volume a loudness the job is normalised to (a preset or a value of one's own).
class EffectDialog : public SkinnedDialog {
    Q_OBJECT
public:
    explicit EffectDialog(QWidget* parent);

    void setVolume(int percent);
    int volume() const;
    // None: Off, the volume applies.
    void setLoudness(std::optional<double> lufs);
    std::optional<double> loudness() const;

    void suiButton4Click();  // Reset

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TrackBar1Change(int position);
    void loudnessChosen(int index);

    QGroupBox* m_groupBox2 = nullptr;
    QSlider* m_trackBar = nullptr;
    QLabel* m_vsize = nullptr;
    QComboBox* m_loudnessBox = nullptr;
    QDoubleSpinBox* m_loudnessValue = nullptr;
    QPushButton* m_resetBtn = nullptr;
    QPushButton* m_okBtn = nullptr;
    QPushButton* m_cancelBtn = nullptr;
};

}  // namespace kesto::ui
