// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/conversion_controller.h"

#include "app/main_window.h"
#include "app/picture_button.h"
#include "engine/batch_driver.h"
#include "engine/source_prober.h"
#include "engine/window_batch_view.h"
#include "engine/window_probe_host.h"

#include <QProgressBar>
#include <QtGlobal>

namespace kesto::ui {

ConversionController::ConversionController(MainWindow& window)
    : QObject(&window),
      m_window(window),
      m_host(std::make_unique<WindowProbeHost>(window, [this] { return m_driver && m_driver->isConverting(); })),
      m_view(std::make_unique<WindowBatchView>(window))
{
    connect(window.controls().startButton, &QAbstractButton::clicked, this, &ConversionController::startButtonClick);
}

ConversionController::~ConversionController()
{
    // The driver refers to the converter's channel and to the view: it goes first.
    m_driver.reset();
}

void ConversionController::createToolPipes()
{
    if (m_driver)
        return;
    m_pipes = platform::createToolPipes(m_window.programFolder());
    m_prober = std::make_unique<engine::SourceProber>(*m_host, *m_pipes.prober, m_window.jobList(), m_window.paths());
    m_driver = std::make_unique<engine::BatchDriver>(m_window.jobList(), *m_pipes.converter, *m_view,
                                                     m_window.programFolder());
    connect(m_driver.get(), &engine::BatchDriver::jobNotStarted, this, [](int row, const QString& why) {
        qWarning("The converter could not be started for job %d: %s", row + 1, qUtf8Printable(why));
    });
    connect(m_driver.get(), &engine::BatchDriver::jobEnded, this, [this] {
        // A job without a known length left the bar without an end; it rests at 0 like any other.
        QProgressBar* bar = m_window.controls().ProgressBar1;
        if (bar->maximum() == bar->minimum()) {
            bar->setRange(0, 100);
            bar->setValue(0);
        }
    });
    connect(m_driver.get(), &engine::BatchDriver::finished, this, &ConversionController::batchFinished);
}

bool ConversionController::beginProbe(const QString& fileName, const QString& settingsFile)
{
    if (!m_prober)
        createToolPipes();
    return m_prober->beginProbe(fileName, settingsFile);
}

bool ConversionController::continueProbe(int msecs)
{
    return !m_prober || m_prober->continueProbe(msecs).has_value();
}

void ConversionController::startButtonClick()
{
    if (!m_driver)
        createToolPipes();
    m_driver->start();
}

bool ConversionController::isIdle() const
{
    return !m_driver || m_driver->isIdle();
}

void ConversionController::endConversion()
{
    if (m_driver)
        m_driver->abandon();
}

bool ConversionController::isBatchRunning() const
{
    return m_driver && m_driver->isBatchRunning();
}

}  // namespace kesto::ui
