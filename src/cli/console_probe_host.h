// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/probe_host.h"

#include <QString>

namespace kesto::cli {

// The probe's view of the command line: the chosen profile, quality and destination stand for the
// main window's boxes, and its messages go to standard error, one a line.
class ConsoleProbeHost : public engine::ProbeHost {
public:
    ConsoleProbeHost(const QString& profileName, int qualityIndex, const QString& destinationText);

    QString profileText() const override { return m_profileName; }
    QString selectedProfileItem() const override { return m_profileName; }
    int qualityIndex() const override { return m_qualityIndex; }
    QString destinationText() const override { return m_destinationText; }
    void setDestinationText(const QString& text) override { m_destinationText = text; }
    bool batchRunning() const override { return false; }
    bool trimButtonEnabled() const override { return m_hasJob; }
    void enableFirstJobButtons(bool) override { m_hasJob = true; }

    void appendToLog(const QString&) override {}
    void showStartFailure(const QString& text) override;
    void showRefusal(const QString& text) override;

private:
    void printMessage(const QString& text);

    QString m_profileName;
    int m_qualityIndex;
    QString m_destinationText;
    bool m_hasJob = false;
};

}  // namespace kesto::cli
