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

#include <QActionGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QSettings>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QtGlobal>

#include <algorithm>

namespace kesto::ui {

// Connects the main window's controls to the conversion engine and turns the engine's signals into
// log lines, desktop announcements and the batchFinished or batchStopped signal. The tool
// channels, the prober and the driver are created together on first need by createToolPipes, so
// the other methods have to cope with a driver that is still null. The start button begins a batch
// or asks to stop the running one, and Escape asks as well. While a question is open the end of a
// batch is held back, and questionAnswered then decides which signal goes out. The number of
// simultaneous conversions comes from the options file or the menu and reaches the driver through
// provideConverters.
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

    // A small button at the end of the After Done caption's row opens the batch's options.
    QComboBox* afterDone = window.controls().afterDoneBox;
    m_optionsButton = new QToolButton(afterDone->parentWidget());
    m_optionsButton->setObjectName(QStringLiteral("batchOptionsBtn"));
    m_optionsButton->setText(QStringLiteral("\u22ef"));
    m_optionsButton->setToolTip(QCoreApplication::translate("ConversionController", "Options"));
    m_optionsButton->setAutoRaise(true);
    m_optionsButton->setFocusPolicy(Qt::NoFocus);
    m_optionsButton->setGeometry(afterDone->geometry().right() - 19, afterDone->geometry().top() - 19, 20, 18);
    m_optionsButton->setPopupMode(QToolButton::InstantPopup);
    auto* options = new QMenu(m_optionsButton);
    m_simultaneousMenu = options->addMenu(QCoreApplication::translate("ConversionController", kSimultaneousTitle));
    m_simultaneousChoices = new QActionGroup(m_simultaneousMenu);
    connect(m_simultaneousMenu, &QMenu::aboutToShow, this, &ConversionController::fillSimultaneousMenu);
    m_optionsButton->setMenu(options);
    m_optionsButton->show();
}

ConversionController::~ConversionController()
{
    // The driver refers to the converter's channel and to the view: it goes first.
    m_driver.reset();
}

void ConversionController::createToolPipes()
{
    // Makes the call repeatable: a second pass would replace the channels and the driver, even in
    // the middle of a batch.
    if (m_driver)
        return;
    // The channels come first, as the prober and the driver are both handed references to them.
    m_pipes = platform::createToolPipes(m_window.programFolder());
    m_prober = std::make_unique<engine::SourceProber>(*m_host, *m_pipes.prober, m_window.jobList(), m_window.paths());
    m_driver = std::make_unique<engine::BatchDriver>(m_window.jobList(), *m_pipes.converter, *m_view,
                                                     m_window.programFolder());
    provideConverters();
    fillSimultaneousMenu();
    connect(m_driver.get(), &engine::BatchDriver::jobNotStarted, this, [this](int row, const QString& why) {
        ++m_failed;
        logStartFailure(row, why);
    });
    connect(m_driver.get(), &engine::BatchDriver::progressChanged, this, &ConversionController::announceProgress);
    connect(m_driver.get(), &engine::BatchDriver::jobEnded, this, [this](int row, bool converted) {
        if (converted) {
            ++m_converted;
            // Overwritten by each converted job, so the announcement at the end carries the folder
            // of the last one.
            m_lastOutputFolder = QFileInfo(m_window.jobList().record(row).outputPath()).absolutePath();
        } else if (m_window.jobList().job(row).status == joblist::statusFailed()) {
            ++m_failed;  // a stopped job is neither
        }
        // A job without a known length left the bar without an end; it rests at 0 like any other.
        QProgressBar* bar = m_window.controls().ProgressBar1;
        // Equal ends are how Qt shows a busy bar without a percentage.
        if (bar->maximum() == bar->minimum()) {
            bar->setRange(0, 100);
            bar->setValue(0);
        }
    });
    // An unset sourcesPending counts as nothing pending. It is looked up at each call, so it may
    // be set after the driver is created.
    m_driver->setJobsPending([this] { return sourcesPending && sourcesPending(); });
    connect(m_driver.get(), &engine::BatchDriver::finished, this, [this] {
        m_stopKey->setEnabled(false);
        // The announcement is made before the signal, since what follows batchFinished may close
        // the window.
        announceEnd(true);
        if (m_openQuestions > 0) {
            m_afterDoneHeld = true;  // the answer decides
            return;
        }
        Q_EMIT batchFinished();
    });
    // A stop is passed on at once, even with a question open, because there is no after-done
    // action to hold back.
    connect(m_driver.get(), &engine::BatchDriver::stopped, this, [this] {
        m_stopKey->setEnabled(false);
        announceEnd(false);
        Q_EMIT batchStopped();
    });
}

void ConversionController::logStartFailure(int row, const QString& why)
{
    const QString source = m_window.jobList().job(row).caption;
    const QString text = QStringLiteral("\nThe converter could not be started for %1: %2.\n").arg(source, why);
    if (LogWindow* log = m_window.logWindow())
        log->appendToLog(text, true);
    // The log button is shown even when there is no log window to write to.
    m_window.controls().logBtn->show();
}

bool ConversionController::beginProbe(const QString& fileName, const QString& settingsFile,
                                      const engine::SourceOptions& options)
{
    // Sources can be probed before any batch has run, so the tools may have to be created here.
    if (!m_prober)
        createToolPipes();
    return m_prober->beginProbe(fileName, settingsFile, options);
}

bool ConversionController::continueProbe(int msecs)
{
    // True without a prober or once the prober's call returns a value; an empty result gives
    // false.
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
    // The key and the counters are set before start(), so that a batch that ends during that call
    // finds them ready and can switch the key off again.
    m_stopKey->setEnabled(true);
    m_converted = 0;
    m_failed = 0;
    m_lastOutputFolder.clear();
    // -1 matches no real percentage or count, so the first progress of the batch is always
    // announced.
    m_announcedPercent = -1;
    m_announcedCount = -1;
    // The user data folder may have become known since the driver was created, and only then can
    // the saved number be applied.
    provideConverters();
    m_driver->start();
}

void ConversionController::askToStop()
{
    if (!isBatchRunning())
        return;
    // Counted before the box opens, because the batch can finish while the box waits for its
    // answer.
    questionOpened();
    const bool yes = askQuestion(&m_window, QCoreApplication::translate("ConversionController", kStopQuestion),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
    // The batch may have ended by itself while the question was open: then Yes only skips the
    // after-done action.
    if (yes && isBatchRunning())
        m_driver->stop();
    // Called for No as well: every questionOpened needs its answer, or a finished batch stays
    // held. After a stop nothing is held, so no second signal follows.
    questionAnswered(yes);
}

void ConversionController::sourcesSettled()
{
    if (m_driver)
        m_driver->jobsMayHaveArrived();
}

void ConversionController::questionOpened()
{
    // A count and not a flag, as a second question can open while the first still waits.
    ++m_openQuestions;
}

void ConversionController::questionAnswered(bool gaveUp)
{
    // Kept from going below 0: at -1 the next question would only bring the count to 0, and a
    // batch ending under it would not be held.
    m_openQuestions = std::max(m_openQuestions - 1, 0);
    // One answer that gives up is enough. If a batch ends under two questions answered No and then
    // Yes, the first answer only lowers the count to 1, and the second sends batchStopped.
    m_gaveUp = m_gaveUp || gaveUp;
    if (m_openQuestions > 0)
        return;
    // Copied and cleared before the timer is set, so that the next batch does not inherit this
    // one's answer.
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
    // No driver means no conversion was ever begun, which counts as idle.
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

QString ConversionController::optionsFile() const
{
    const QString folder = m_window.paths().userDataDirectory;
    // An empty result means that the user data folder is not known yet; the callers check for it
    // before they read, write or remember the setting.
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QString::fromLatin1(kOptionsFile));
}

int ConversionController::simultaneousConversions() const
{
    // 0 stands for not settled yet. After that the order is the options file, then the number of
    // usable processors.
    if (m_simultaneous > 0)
        return m_simultaneous;
    int count = 0;
    const QString file = optionsFile();
    // Read only as a regular file: anything else in its place counts as a missing one.
    if (!file.isEmpty() && QFileInfo(file).isFile()) {
        const QSettings settings(file, QSettings::IniFormat);
        // Text that is no number, 0 and negative numbers all end below 1 and so fall back to the
        // processor count.
        bool ok = false;
        count = settings.value(QString::fromLatin1(kSimultaneousKey)).toInt(&ok);
        if (!ok)
            count = 0;
    }
    if (count < 1)
        count = engine::usableProcessors();
    // Remembered once the user data folder is known.
    if (!file.isEmpty())
        m_simultaneous = count;
    return count;
}

void ConversionController::setSimultaneousConversions(int count)
{
    // At least 1, since 0 would read as not settled. Without a user data folder the choice is kept
    // in memory only.
    m_simultaneous = std::max(count, 1);
    const QString file = optionsFile();
    if (!file.isEmpty()) {
        QSettings settings(file, QSettings::IniFormat);
        settings.setValue(QString::fromLatin1(kSimultaneousKey), m_simultaneous);
    }
    provideConverters();
}

void ConversionController::provideConverters()
{
    // Until the user data folder is known the setting is not: the first batch or a choice provides them.
    if (!m_driver || optionsFile().isEmpty())
        return;
    const int wanted = simultaneousConversions();
    // Converters are only ever added. Going from 1 to a choice of 4 creates three; a later choice
    // of 2 removes none and just lowers the limit set below.
    while (m_driver->converterCount() < wanted) {
        // The channel is owned here and the driver gets a reference. Holding it by pointer keeps
        // its address when the vector grows, and the destructor drops the driver before the
        // channels.
        m_moreConverters.push_back(std::make_unique<platform::PipeToolChannel>(m_window.programFolder(),
                                                                               platform::PipeToolChannel::Input::Null));
        m_driver->addConverter(*m_moreConverters.back());
    }
    m_driver->setSimultaneous(wanted);
}

void ConversionController::fillSimultaneousMenu()
{
    const int chosen = simultaneousConversions();
    // A saved choice above the processor count still gets its entry: with 8 processors and a
    // choice of 12 the menu runs to 12.
    const int most = std::max(engine::usableProcessors(), chosen);
    if (m_simultaneousChoices->actions().size() != most) {
        // actions() returns its own list, so deleting an action, which also takes it out of the
        // group, does not disturb the loop.
        for (QAction* action : m_simultaneousChoices->actions())
            delete action;
        for (int count = 1; count <= most; ++count) {
            QAction* action = m_simultaneousMenu->addAction(QString::number(count));
            action->setCheckable(true);
            action->setData(count);
            m_simultaneousChoices->addAction(action);
            connect(action, &QAction::triggered, this, [this, count] { setSimultaneousConversions(count); });
        }
    }
    for (QAction* action : m_simultaneousChoices->actions())
        action->setChecked(action->data().toInt() == chosen);
}

pid_t ConversionController::converterPidOf(int row) const
{
    if (!m_driver)
        return -1;
    // The driver knows its converters only as ToolChannel, so the one working on the row is
    // matched by address with those owned here to reach its pid. A row without a converter gives
    // -1.
    const engine::ToolChannel* channel = m_driver->converterOf(row);
    if (channel && channel == m_pipes.converter.get())
        return m_pipes.converter->pid();
    for (const std::unique_ptr<platform::PipeToolChannel>& converter : m_moreConverters) {
        if (channel == converter.get())
            return converter->pid();
    }
    return -1;
}

void ConversionController::announceProgress()
{
    const double total = m_driver->batchSeconds();
    // While no length is known the total is 0, and the fraction stays 0 instead of dividing by it.
    const double fraction = total > 0 ? m_driver->batchSecondsDone() / total : 0;
    // Cut down to whole percents: 59 of 200 seconds is 0.295 and counts as 29, so the next
    // announcement comes at 30 or when the number of jobs left changes.
    const int percent = int(fraction * 100);
    const int count = m_driver->jobsLeft();
    // The desktop hears of a change it can show, not of every tick.
    if (percent == m_announcedPercent && count == m_announcedCount)
        return;
    m_announcedPercent = percent;
    m_announcedCount = count;
    m_announcer.showProgress(fraction, count);
}

void ConversionController::announceEnd(bool finished)
{
    m_announcer.clearProgress();
    m_announcedPercent = -1;
    m_announcedCount = -1;
    // A stopped batch, or one that ends while the user has the window in front, clears the
    // progress but sends no notification.
    if (!finished || m_window.isActiveWindow())
        return;
    // When nothing was converted there is no last folder, and the one in the window's folder field
    // is used.
    const QString folder = m_lastOutputFolder.isEmpty() ? m_window.controls().pathdir->text() : m_lastOutputFolder;
    m_announcer.notify(DesktopAnnouncer::summaryOf(m_converted, m_failed), folder);
}

}  // namespace kesto::ui
