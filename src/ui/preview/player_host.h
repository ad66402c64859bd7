// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/x11/x11_windows.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <vector>

#include <sys/types.h>

class QWidget;

namespace kesto::platform {
class ChildProcess;
}

namespace kesto::ui {

// One caller's player (the main window's preview, the trim dialog): starting the `preview` tool,
// finding its window, embedding it into a panel, driving it with keys, and ending it.
//
// Only the window of the process this host started is taken, never another window titled
// "Preview". Every player this host lets go of is ended and reaped: one asked to quit gets a short
// grace to do so, one that a seek replaces or whose window never came is killed at once.
class PlayerHost : public QObject {
    Q_OBJECT
public:
    static constexpr int kAttemptPauseMs = 50;
    static constexpr int kQuitGraceMs = 3000;
    // How often an embedded player is looked at to see whether it has ended by itself.
    static constexpr int kEndWatchMs = 200;

    explicit PlayerHost(const QString& programFolder, QObject* parent = nullptr);
    ~PlayerHost() override;

    // Ends every player this program started, starts one for source at second and looks for its
    // window (`attempts` looks, 50 ms apart), then embeds the window so that it fills panel.
    // True when a window was embedded; on false nothing is shown and no player of ours is left.
    // While it looks, the application paints and runs its timers; user input waits.
    bool startPlayer(const QString& source, int second, QWidget* panel, int attempts, const QString& tail);

    bool hasPlayerWindow() const { return m_window != 0; }
    platform::X11Windows::WindowId playerWindow() const { return m_window; }
    pid_t playerPid() const;
    // The latest start's command line as text (for the log and tests; never run as such).
    const QString& commandText() const { return m_commandText; }

    // P pauses and resumes, Q quits. Nothing happens without a player window.
    void sendKey(char key);

    // The window is no longer ours to drive. The process goes on until releasePlayer().
    void forgetWindow() { m_window = 0; }
    // Lets go of the latest player: quitting=true after Q was sent (it gets a grace to end by
    // itself), false to end it at once. Forgets the window too.
    void releasePlayer(bool quitting);
    // Ends every `preview` this program started (killByImageName), this host's and any other's.
    void endAllPlayers();

    // Players let go of that have not been reaped yet (tests).
    int retiredCount() const { return static_cast<int>(m_retired.size()); }

Q_SIGNALS:
    // The embedded player's process has ended by itself (the end of a source whose data stops
    // before its stated length, a crash). Said once per player; the window is still counted as
    // the player's until the caller lets go of it.
    void playerEnded();

private:
    struct Retired {
        std::unique_ptr<platform::ChildProcess> process;
        qint64 deadline;  // msecs since the epoch; killed when still running then
    };

    void reapRetired();
    void watchForEnd();
    static void waitKeepingTheWindowAlive(int milliseconds);

    QString m_programFolder;
    platform::X11Windows m_windows;
    std::unique_ptr<platform::ChildProcess> m_player;
    platform::X11Windows::WindowId m_window = 0;
    QString m_commandText;
    std::vector<Retired> m_retired;
    QTimer m_reaper;
    QTimer m_endWatch;
};

}  // namespace kesto::ui
