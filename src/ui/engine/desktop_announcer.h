// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace kesto::ui {

// What the desktop hears of a batch, over the session bus: the taskbar entry's progress and count
// (the com.canonical.Unity.LauncherEntry signal, matched to the entry by the desktop file's name)
// and a notification when it is over (org.freedesktop.Notifications). Nothing is waited for: where
// there is no bus or no one listens, nothing happens.
class DesktopAnnouncer {
public:
    static constexpr const char* kLauncherPath = "/com/canonical/unity/launcherentry/kesto_converter";

    // The entry shows fraction (0..1) of the batch done and count, the files still to convert.
    void showProgress(double fraction, int count);
    // The entry shows neither any more.
    void clearProgress();
    void notify(const QString& summary, const QString& body);

    // "N files converted, M failed".
    static QString summaryOf(int converted, int failed);

private:
    void sendUpdate(double fraction, int count, bool visible);
};

}  // namespace kesto::ui
