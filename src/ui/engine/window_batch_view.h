// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/batch_view.h"

class QLabel;

namespace kesto::ui {

class MainWindow;

// The controls a batch sets: the start button and its look, the list buttons, the progress bar
// with its caption and the prompt over it, the log.
class WindowBatchView : public engine::BatchView {
public:
    explicit WindowBatchView(MainWindow& window);

    void setStartButtonEnabled(bool enabled) override;
    void setStartButtonDisabledPicture(const QString& path) override;
    void setListButtonsEnabled(bool enabled) override;
    void setProgressEditVisible(bool visible) override;
    void setProgressCaptionVisible(bool visible) override;
    void showProgressBar(int maximum) override;
    void setProgressPosition(int position) override;
    void showLogButton() override;
    void appendToLog(const QString& text) override;
    // At the right end of the progress bar.
    void showTimeLeft(const QString& text) override;
    QLabel* timeLeftLabel() const { return m_timeLeft; }

private:
    MainWindow& m_window;
    QLabel* m_timeLeft;
};

}  // namespace kesto::ui
