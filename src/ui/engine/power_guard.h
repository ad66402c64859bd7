// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>

class QAbstractItemModel;
class QSessionManager;
class QWidget;

namespace kesto::platform {
class PowerManager;
}

namespace kesto::ui {

class MainWindow;

// Guards the end of a batch for the main window. While a conversion runs, sleep and shutdown are
// blocked with the first warning as the reason, a sleep that comes anyway brings the window forward
// with that warning, and the end of the session asks what the close button asks: No refuses it,
// Yes ends the conversion and lets the session end. Otherwise sleep and the end of the session go
// ahead once the preview has stopped. It also runs the after-done action.
class PowerGuard : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<bool()> conversionRunning;  // start button disabled and at least one job
        std::function<void()> stopPreview;        // the preview's Stop button
        std::function<void()> openOutputFolder;   // the Open button
        std::function<void()> closeMainWindow;    // close the window and save what the program keeps
        // The close button's question while converting; true when the user gave the conversion up
        // (it has been ended then). Empty: the end of the session is refused with the warning.
        std::function<bool()> askToEndConversion;
    };

    PowerGuard(QWidget* mainWindow, platform::PowerManager& power, Hooks hooks, QObject* parent = nullptr);

    // Takes or drops the block lock so that it is held exactly while a conversion runs. Call it
    // whenever that may have changed: a batch starting or ending.
    void updateConversionState();
    // Calls updateConversionState() whenever the start button is enabled or disabled or jobs come or go.
    void watch(QWidget* startButton, QAbstractItemModel* jobs);

    // Whether the session may end now. While a conversion runs the user is asked when mayInteract
    // (or, without the question, warned), and without interaction the answer is no.
    bool allowEndOfSession(bool mayInteract = true);

    // The after-done action at the after-done list's position index, once a batch is over.
    void runAfterDoneAction(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onPrepareForSleep(bool sleeping);
    void onCommitDataRequest(QSessionManager& manager);
    bool running() const;

    QWidget* m_mainWindow;
    platform::PowerManager& m_power;
    Hooks m_hooks;
};

// Guards the main window through logind on the system bus: the block lock follows the start button and
// the job list, and the after-done list's action runs when a batch is over.
PowerGuard* bindPowerGuard(MainWindow& window);

}  // namespace kesto::ui
