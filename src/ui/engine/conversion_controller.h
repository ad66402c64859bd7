// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/desktop_announcer.h"
#include "engine/source_prober.h"
#include "platform/pipe_tool_channel.h"

#include <QCoreApplication>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QActionGroup;
class QMenu;
class QShortcut;
class QToolButton;

namespace kesto::engine {
class BatchDriver;
class SourceProber;
}

namespace kesto::ui {

class MainWindow;
class WindowBatchView;
class WindowProbeHost;

// The conversion engine bound to the main window: the tool pipes, the probe of every added source,
// the start button and the batch it runs.
class ConversionController : public QObject {
    Q_OBJECT
public:
    explicit ConversionController(MainWindow& window);
    ~ConversionController() override;

    // A creation step of the window: the prober's and the converter's pipes, kept to the end.
    void createToolPipes();

    // Probes one source in steps (engine::SourceProber): it becomes a job or is refused with a
    // message. beginProbe is false when the tool could not start; continueProbe waits at most msecs
    // and is true once the probe is over.
    bool beginProbe(const QString& fileName, const QString& settingsFile, const engine::SourceOptions& options = {});
    bool continueProbe(int msecs);

    static constexpr const char* kStopQuestion = QT_TRANSLATE_NOOP("ConversionController", "Stop converting?");
    static constexpr const char* kSimultaneousTitle =
        QT_TRANSLATE_NOOP("ConversionController", "Simultaneous conversions");
    // The setting's file in the user data folder, and its key.
    static constexpr const char* kOptionsFile = "batch.ini";
    static constexpr const char* kSimultaneousKey = "SimultaneousConversions";

    // How many conversions run at once: the remembered setting, by default one per processor.
    int simultaneousConversions() const;
    // Sets and remembers it; a running batch starts no more than that many from then on.
    void setSimultaneousConversions(int count);
    // The small options menu beside After Done, which holds the setting.
    QToolButton* optionsButton() const { return m_optionsButton; }
    QMenu* simultaneousMenu() const { return m_simultaneousMenu; }

    // The start button: converts the list, one job after the other. The batch runs on its own
    // while the window goes on; batchFinished() says when it is over. While a batch runs the
    // button is busy, and a click on it (or Esc) asks whether to stop.
    void startButtonClick();
    // Asks "Stop converting?"; Yes ends the running converter and the batch (batchStopped()).
    void askToStop();

    // Whether sources are still on their way to the list (a probe pending, the open dialog open): a
    // batch that has run out of jobs waits for them, since they join it. Set before createToolPipes().
    std::function<bool()> sourcesPending;
    // The sources on their way are all in: a batch waiting for them goes on or ends.
    void sourcesSettled();

    // A question that may give the batch up ("Stop converting?", the close question) is open from
    // questionOpened() to questionAnswered(). A batch that ends meanwhile keeps its after-done action
    // for the answer: it runs after an answer that kept the batch, and an answer that gave the batch
    // up skips it (batchStopped() in place of batchFinished()).
    void questionOpened();
    void questionAnswered(bool gaveUp);

    // Set while no converter runs (what the close button asks).
    bool isIdle() const;
    // The close button's Yes: the converter is ended and no further job starts.
    void endConversion();
    bool isBatchRunning() const;

    engine::BatchDriver* driver() const { return m_driver.get(); }
    // The first converter's latest process id; -1 when none runs.
    pid_t converterPid() const { return m_pipes.converter ? m_pipes.converter->pid() : -1; }
    // The process id of the converter that converts row; -1 when none does.
    pid_t converterPidOf(int row) const;
    engine::SourceProber* prober() const { return m_prober.get(); }

Q_SIGNALS:
    // The batch is over: the after-done action is due.
    void batchFinished();
    // The user stopped the batch: it is over, with no after-done action.
    void batchStopped();

private:
    void logStartFailure(int row, const QString& why);
    QString optionsFile() const;
    // As many converters' channels as the setting asks for.
    void provideConverters();
    void fillSimultaneousMenu();
    void announceProgress();
    void announceEnd(bool finished);

    MainWindow& m_window;
    QShortcut* m_stopKey;
    platform::ToolPipes m_pipes;
    std::unique_ptr<WindowProbeHost> m_host;
    std::unique_ptr<WindowBatchView> m_view;
    std::unique_ptr<engine::SourceProber> m_prober;
    std::unique_ptr<engine::BatchDriver> m_driver;
    std::vector<std::unique_ptr<platform::PipeToolChannel>> m_moreConverters;
    QToolButton* m_optionsButton = nullptr;
    QMenu* m_simultaneousMenu = nullptr;
    QActionGroup* m_simultaneousChoices = nullptr;
    mutable int m_simultaneous = 0;  // 0: not read yet
    DesktopAnnouncer m_announcer;
    int m_converted = 0;
    int m_failed = 0;
    QString m_lastOutputFolder;
    int m_announcedPercent = -1;
    int m_announcedCount = -1;

    int m_openQuestions = 0;
    bool m_afterDoneHeld = false;  // the batch ended while a question was open
    bool m_gaveUp = false;         // an answer meanwhile gave the batch up
};

}  // namespace kesto::ui
