// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "player_options.h"

#include <QAbstractNativeEventFilter>
#include <QWidget>

struct mpv_handle;

namespace kesto::player {

// The player's top-level window "Preview": libmpv draws into a native child widget. P pauses and
// resumes, Q quits, whether the keys come from the keyboard or from another program's synthetic
// events. Ends the application when the source has played to its end. The window is shown once
// another program has taken it into one of its windows, never on its own.
class PreviewWindow : public QWidget, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    explicit PreviewWindow(const PlayerOptions& options);
    ~PreviewWindow() override;

    // Starts playing; false (with the reason) when libmpv cannot be set up.
    bool start(QString& reason);
    // Stops libmpv for good; the destructor does it too.
    void stopPlayer();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void handlePlayerEvents();
    void finish(int exitCode);

    PlayerOptions m_options;
    QWidget* m_video = nullptr;
    mpv_handle* m_mpv = nullptr;
};

}  // namespace kesto::player
