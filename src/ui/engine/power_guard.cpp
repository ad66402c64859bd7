// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/power_guard.h"

#include "app/main_window.h"
#include "app/message_boxes.h"
#include "app/picture_button.h"
#include "engine/after_done.h"
#include "engine/conversion_controller.h"
#include "joblist/job_list.h"
#include "platform/logind_power_manager.h"
#include "preview/preview_controller.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QPushButton>
#include <QEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QSessionManager>
#include <QTimer>
#include <QWidget>

namespace kesto::ui {

namespace {

void showWarning(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, engine::powerGuardCaption(), text, QMessageBox::Ok, parent);
    box.exec();
}

// The after-done action's view of the main window and the computer.
class AfterDoneActions final : public engine::AfterDoneHost {
public:
    AfterDoneActions(platform::PowerManager& power, const PowerGuard::Hooks& hooks) : m_power(power), m_hooks(hooks) {}

    void openOutputFolder() override
    {
        if (m_hooks.openOutputFolder)
            m_hooks.openOutputFolder();
    }
    void closeMainWindow() override
    {
        if (m_hooks.closeMainWindow)
            m_hooks.closeMainWindow();
    }
    bool powerOff() override { return m_power.powerOff(); }
    bool hibernate() override { return m_power.hibernate(); }
    bool suspend() override { return m_power.suspend(); }
    // The window is gone by now: the message stands on its own, and the program ends when it closes.
    void showMessage(const QString& text) override { showNotice(nullptr, text); }

private:
    platform::PowerManager& m_power;
    const PowerGuard::Hooks& m_hooks;
};

}  // namespace

PowerGuard::PowerGuard(QWidget* mainWindow, platform::PowerManager& power, Hooks hooks, QObject* parent)
    : QObject(parent), m_mainWindow(mainWindow), m_power(power), m_hooks(std::move(hooks))
{
    connect(&m_power, &platform::PowerManager::prepareForSleep, this, &PowerGuard::onPrepareForSleep);
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(application, &QGuiApplication::commitDataRequest, this, &PowerGuard::onCommitDataRequest);
}

bool PowerGuard::running() const
{
    return m_hooks.conversionRunning && m_hooks.conversionRunning();
}

void PowerGuard::updateConversionState()
{
    if (running()) {
        if (!m_power.isInhibiting())
            m_power.inhibit(engine::sleepRefusedWarning());
    } else if (m_power.isInhibiting()) {
        m_power.release();
    }
}

void PowerGuard::watch(QWidget* startButton, QAbstractItemModel* jobs)
{
    startButton->installEventFilter(this);
    if (auto* pictureButton = qobject_cast<PictureButton*>(startButton))
        connect(pictureButton, &PictureButton::busyChanged, this, &PowerGuard::updateConversionState);
    // Queued: the first job's row comes before the start button is enabled for it, and that moment
    // is no conversion.
    connect(jobs, &QAbstractItemModel::rowsInserted, this, &PowerGuard::updateConversionState, Qt::QueuedConnection);
    connect(jobs, &QAbstractItemModel::rowsRemoved, this, &PowerGuard::updateConversionState, Qt::QueuedConnection);
    connect(jobs, &QAbstractItemModel::modelReset, this, &PowerGuard::updateConversionState, Qt::QueuedConnection);
    updateConversionState();
}

bool PowerGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        updateConversionState();
    return QObject::eventFilter(watched, event);
}

bool PowerGuard::allowEndOfSession(bool mayInteract)
{
    if (!running()) {
        if (m_hooks.stopPreview)
            m_hooks.stopPreview();
        return true;
    }
    if (!mayInteract)
        return false;
    if (m_hooks.askToEndConversion) {
        if (!m_hooks.askToEndConversion())
            return false;
        if (m_hooks.stopPreview)
            m_hooks.stopPreview();
        return true;
    }
    // Not restored nor brought forward: the session is ending, the warning alone says why it stops.
    showWarning(m_mainWindow, engine::sessionEndRefusedWarning());
    return false;
}

void PowerGuard::runAfterDoneAction(int index)
{
    AfterDoneActions actions(m_power, m_hooks);
    engine::runAfterDoneAction(index, actions);
}

void PowerGuard::onPrepareForSleep(bool sleeping)
{
    if (!running()) {
        // Runs before logind's delay lock is dropped, so the player has stopped when the computer sleeps.
        if (m_hooks.stopPreview)
            m_hooks.stopPreview();
        return;
    }
    if (!sleeping)
        return;
    // Sleep was forced past the block lock. The warning waits for the event loop, so that the delay
    // lock is not held while it is on screen; the user sees it on waking.
    QTimer::singleShot(0, this, [window = QPointer<QWidget>(m_mainWindow)] {
        if (window == nullptr)
            return;
        if (window->isMinimized())
            window->showNormal();
        window->raise();
        window->activateWindow();
        showWarning(window, engine::sleepRefusedWarning());
    });
}

void PowerGuard::onCommitDataRequest(QSessionManager& manager)
{
    const bool mayInteract = running() && manager.allowsInteraction();
    if (allowEndOfSession(mayInteract))
        return;
    if (mayInteract)
        manager.release();
    manager.cancel();
}

PowerGuard* bindPowerGuard(MainWindow& window)
{
    const MainWindowControls& c = window.controls();
    PowerGuard::Hooks hooks;
    hooks.conversionRunning = [&window] {
        // A running batch keeps Start enabled but busy, so that it can be stopped.
        const PictureButton* start = window.controls().startButton;
        return (start->isBusy() || !start->isEnabled()) && !window.jobList().isEmpty();
    };
    hooks.stopPreview = [&window] { window.preview().stopBtnClick(); };
    hooks.openOutputFolder = [&window] { window.controls().OpenBtn->click(); };
    hooks.askToEndConversion = [&window] { return window.mayCloseWhileConverting(); };
    // The history is saved before the power request: a computer going down may not wait for the exit.
    hooks.closeMainWindow = [&window] {
        window.close();
        window.teardown();
    };
    auto* power = new platform::LogindPowerManager(&window);
    auto* guard = new PowerGuard(&window, *power, std::move(hooks), &window);
    guard->watch(c.startButton, &window.jobList());
    QObject::connect(window.conversion(), &ConversionController::batchFinished, guard, [guard, &window] {
        const auto action = static_cast<engine::AfterDoneAction>(window.controls().afterDoneBox->currentIndex());
        guard->runAfterDoneAction(static_cast<int>(action));
        if (action == engine::AfterDoneAction::TurnOff || action == engine::AfterDoneAction::Hibernate ||
            action == engine::AfterDoneAction::StandBy)
            QCoreApplication::quit();
    });
    return guard;
}

}  // namespace kesto::ui
