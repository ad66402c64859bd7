// SPDX-License-Identifier: GPL-3.0-or-later
#include "preview/player_host.h"

#include "app/product.h"
#include "engine/tool_command.h"
#include "platform/child_process.h"
#include "platform/process_killer.h"

#include <QDateTime>
#include <QEventLoop>
#include <QWidget>

namespace kesto::ui {

namespace {

const QString kPlayerTitle = QStringLiteral("Preview");

engine::ToolCommand playerCommand(const QString& source, int second)
{
    engine::ToolCommand command(QString::fromLatin1(app::kPlayerTool));
    command.add(QString::fromLatin1(app::kToolMarker));
    command.add(QStringLiteral("-ss")).add(QString::number(second));
    command.add(QStringLiteral("-x")).add(QStringLiteral("320"));
    command.add(QStringLiteral("-y")).add(QStringLiteral("240"));
    command.addPath(source);
    return command;
}

}  // namespace

PlayerHost::PlayerHost(const QString& programFolder, QObject* parent) : QObject(parent), m_programFolder(programFolder)
{
    m_reaper.setInterval(100);
    connect(&m_reaper, &QTimer::timeout, this, &PlayerHost::reapRetired);
    m_endWatch.setInterval(kEndWatchMs);
    connect(&m_endWatch, &QTimer::timeout, this, &PlayerHost::watchForEnd);
}

PlayerHost::~PlayerHost()
{
    releasePlayer(false);
    for (Retired& retired : m_retired)
        retired.process->kill();
}

pid_t PlayerHost::playerPid() const
{
    return m_player ? m_player->pid() : -1;
}

bool PlayerHost::startPlayer(const QString& source, int second, QWidget* panel, int attempts, const QString& tail)
{
    const engine::ToolCommand command = playerCommand(source, second);
    // The tail holds only blanks, which end no argument of a vector; it shows in the text alone.
    m_commandText = command.text() + tail;

    endAllPlayers();
    releasePlayer(false);

    const QString program = platform::findTool(m_programFolder, command.tool());
    auto player = std::make_unique<platform::ChildProcess>();
    if (program.isEmpty() || !player->start(program, command.arguments(), platform::ChildStreams{}))
        return false;
    m_player = std::move(player);
    const platform::ChildProcess* started = m_player.get();

    platform::X11Windows::WindowId found = 0;
    for (int attempt = 0; attempt < attempts && !found; ++attempt) {
        found = m_windows.findTopLevelWindow(kPlayerTitle, m_player->pid());
        waitKeepingTheWindowAlive(kAttemptPauseMs);
        if (m_player.get() != started)
            return false;  // let go of while we waited (the computer going to sleep, the window closing)
        if (!found && !m_player->isRunning())
            break;  // it ended without a window: looking on cannot find one
    }
    if (!found) {
        // A player nobody can see or stop would play on unseen.
        releasePlayer(false);
        return false;
    }

    // The player's window has no frame here, so its inside fills the panel exactly.
    if (!m_windows.embedWindow(found, panel->winId(), QRect(QPoint(0, 0), panel->size()))) {
        releasePlayer(false);
        return false;
    }
    m_window = found;
    m_endWatch.start();
    return true;
}

void PlayerHost::waitKeepingTheWindowAlive(int milliseconds)
{
    // The windows keep painting and timers keep running (a batch goes on converting); clicks and
    // keys wait until the player's window is found or given up on, as they would in a blocking wait.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void PlayerHost::sendKey(char key)
{
    if (m_window)
        m_windows.sendKey(m_window, key);
}

void PlayerHost::releasePlayer(bool quitting)
{
    m_window = 0;
    if (!m_player)
        return;
    if (!quitting) {
        m_player->kill();
        if (m_player->hasChild())  // would not die at once; the reaper keeps at it
            m_retired.push_back({std::move(m_player), 0});
    } else if (m_player->isRunning()) {
        m_retired.push_back({std::move(m_player), QDateTime::currentMSecsSinceEpoch() + kQuitGraceMs});
    }
    m_player.reset();
    if (!m_retired.empty() && !m_reaper.isActive())
        m_reaper.start();
}

void PlayerHost::watchForEnd()
{
    if (!m_window || !m_player) {
        m_endWatch.stop();
        return;
    }
    if (m_player->isRunning())
        return;
    m_endWatch.stop();
    Q_EMIT playerEnded();
}

void PlayerHost::endAllPlayers()
{
    platform::killByImageName(QString::fromLatin1(app::kPlayerTool));
}

void PlayerHost::reapRetired()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    std::erase_if(m_retired, [now](Retired& retired) {
        if (!retired.process->isRunning())
            return true;
        if (now >= retired.deadline)
            retired.process->kill();
        return !retired.process->hasChild();
    });
    if (m_retired.empty())
        m_reaper.stop();
}

}  // namespace kesto::ui
