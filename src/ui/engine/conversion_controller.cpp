// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/conversion_controller.h"

#include "app/main_window.h"
#include "app/message_boxes.h"
#include "app/picture_button.h"
#include "auxiliary/log_window.h"
#include "engine/batch_driver.h"
#include "engine/source_prober.h"
#include "engine/window_batch_view.h"
#include "engine/window_probe_host.h"
#include "joblist/job_list.h"

#include <QKeySequence>
#include <QProgressBar>
#include <QShortcut>
#include <QTimer>
#include <QtGlobal>

#include <algorithm>

namespace kesto::ui {

ConversionController::ConversionController(MainWindow& window)
    : QObject(&window),
      m_window(window),
      m_host(std::make_unique<WindowProbeHost>(window, [this] { return m_driver && m_driver->isConverting(); })),
      m_view(std::make_unique<WindowBatchView>(window))
{
    connect(window.controls().startButton, &QAbstractButton::clicked, this, &ConversionController::startButtonClick);
    m_stopKey = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
    m_stopKey->setContext(Qt::WindowShortcut);
    m_stopKey->setEnabled(false);  // only while a batch runs
    connect(m_stopKey, &QShortcut::activated, this, &ConversionController::askToStop);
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
    connect(m_driver.get(), &engine::BatchDriver::jobNotStarted, this, &ConversionController::logStartFailure);
    connect(m_driver.get(), &engine::BatchDriver::jobEnded, this, [this] {
        // A job without a known length left the bar without an end; it rests at 0 like any other.
        QProgressBar* bar = m_window.controls().ProgressBar1;
        if (bar->maximum() == bar->minimum()) {
            bar->setRange(0, 100);
            bar->setValue(0);
        }
    });
    m_driver->setJobsPending([this] { return sourcesPending && sourcesPending(); });
    connect(m_driver.get(), &engine::BatchDriver::finished, this, [this] {
        m_stopKey->setEnabled(false);
        if (m_openQuestions > 0) {
            m_afterDoneHeld = true;  // the answer decides
            return;
        }
        Q_EMIT batchFinished();
    });
    connect(m_driver.get(), &engine::BatchDriver::stopped, this, [this] {
        m_stopKey->setEnabled(false);
        Q_EMIT batchStopped();
    });
}

void ConversionController::logStartFailure(int row, const QString& why)
{
    const QString source = m_window.jobList().job(row).caption;
    const QString text = QStringLiteral("\nThe converter could not be started for %1: %2.\n").arg(source, why);
    if (LogWindow* log = m_window.logWindow())
        log->appendToLog(text, true);
    m_window.controls().logBtn->show();
}

bool ConversionController::beginProbe(const QString& fileName, const QString& settingsFile,
                                      const engine::SourceOptions& options)
{
    if (!m_prober)
        createToolPipes();
    return m_prober->beginProbe(fileName, settingsFile, options);
}

bool ConversionController::continueProbe(int msecs)
{
    return !m_prober || m_prober->continueProbe(msecs).has_value();
}

void ConversionController::startButtonClick()
{
    if (!m_driver)
        createToolPipes();
    if (m_driver->isBatchRunning()) {
        askToStop();
        return;
    }
    m_stopKey->setEnabled(true);
    m_driver->start();
}

void ConversionController::askToStop()
{
    if (!isBatchRunning())
        return;
    questionOpened();
    const bool yes = askQuestion(&m_window, QString::fromLatin1(kStopQuestion), QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
    // The batch may have ended by itself while the question was open: then Yes only skips the
    // after-done action.
    if (yes && isBatchRunning())
        m_driver->stop();
    questionAnswered(yes);
}

void ConversionController::sourcesSettled()
{
    if (m_driver)
        m_driver->jobsMayHaveArrived();
}

void ConversionController::questionOpened()
{
    ++m_openQuestions;
}

void ConversionController::questionAnswered(bool gaveUp)
{
    m_openQuestions = std::max(m_openQuestions - 1, 0);
    m_gaveUp = m_gaveUp || gaveUp;
    if (m_openQuestions > 0)
        return;
    const bool held = m_afterDoneHeld;
    const bool skip = m_gaveUp;
    m_afterDoneHeld = false;
    m_gaveUp = false;
    if (!held)
        return;
    // Once the handler that asked is over: the after-done action may close the window.
    QTimer::singleShot(0, this, [this, skip] {
        if (skip)
            Q_EMIT batchStopped();
        else
            Q_EMIT batchFinished();
    });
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
