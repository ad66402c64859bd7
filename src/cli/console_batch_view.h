// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/batch_view.h"

#include <QString>

namespace kesto::cli {

// The batch's controls on a console: there is no window to set, only the converter's output to
// follow for the speed it reports and for the reason it gives when it fails.
class ConsoleBatchView : public engine::BatchView {
public:
    void setStartButtonEnabled(bool) override {}
    void setStartButtonDisabledPicture(const QString&) override {}
    void setListButtonsEnabled(bool) override {}
    void setProgressEditVisible(bool) override {}
    void setProgressCaptionVisible(bool) override {}
    void showProgressBar(int) override;
    void setProgressPosition(int) override {}
    void showLogButton() override {}
    void appendToLog(const QString& text) override;

    // The speed of the latest progress line, as "45.6"; "" before the first one.
    const QString& speed() const { return m_speed; }
    // The converter's last error line of the running job, such as "Error: Unable to open the output".
    const QString& errorLine() const { return m_errorLine; }

private:
    QString m_speed;
    QString m_errorLine;
};

}  // namespace kesto::cli
