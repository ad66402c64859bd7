// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/main_window.h"
#include "engine/batch_driver.h"
#include "engine/conversion_controller.h"
#include "held_process.h"

#include <QObject>
#include <QTest>

#include <functional>
#include <memory>

namespace kesto::test {

// Holds the converter of job row still from the moment the batch starts it (see HeldProcess).
class ConverterHold {
public:
    ConverterHold(ui::MainWindow& window, int row)
    {
        ui::ConversionController* conversion = window.conversion();
        m_started = QObject::connect(conversion->driver(), &engine::BatchDriver::jobStarted, conversion,
                                     [this, conversion, row](int started) {
                                         if (started == row && !m_held)
                                             m_held = std::make_unique<HeldProcess>(conversion->converterPidOf(row));
                                     });
    }
    ~ConverterHold() { QObject::disconnect(m_started); }
    ConverterHold(const ConverterHold&) = delete;
    ConverterHold& operator=(const ConverterHold&) = delete;

    pid_t pid() const { return m_held ? m_held->pid() : -1; }

    // Waits for the converter to start, then lets it on in slices until done() holds. False as well
    // when the converter has ended meanwhile: then it is no longer held mid-file.
    bool runUntil(const std::function<bool()>& done, int timeoutMs = 60000)
    {
        return QTest::qWaitFor([this] { return m_held != nullptr; }, timeoutMs) &&
               m_held->runUntil(done, timeoutMs, [] { QTest::qWait(20); }) && processRuns(m_held->pid());
    }

    void release()
    {
        if (m_held)
            m_held->release();
    }

private:
    QMetaObject::Connection m_started;
    std::unique_ptr<HeldProcess> m_held;
};

}  // namespace kesto::test
