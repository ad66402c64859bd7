// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/probe_host.h"

#include <functional>

namespace kesto::ui {

class MainWindow;

// The probe's view of the main window: the selectors it reads, the buttons the first job enables,
// the log and the messages it shows.
class WindowProbeHost : public engine::ProbeHost {
public:
    WindowProbeHost(MainWindow& window, std::function<bool()> batchRunning);

    QString profileText() const override;
    QString selectedProfileItem() const override;
    int qualityIndex() const override;
    QString destinationText() const override;
    void setDestinationText(const QString& text) override;
    bool batchRunning() const override;
    bool trimButtonEnabled() const override;
    void enableFirstJobButtons(bool startToo) override;
    void appendToLog(const QString& text) override;
    void showStartFailure(const QString& text) override;
    void showRefusal(const QString& text) override;

private:
    MainWindow& m_window;
    std::function<bool()> m_batchRunning;
};

}  // namespace kesto::ui
