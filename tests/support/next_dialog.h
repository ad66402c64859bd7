// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Acting in the next modal dialog a handler opens with exec(), with a way to stop waiting for a
// dialog that must not come, so that a watcher never outlives its test and catches a later dialog.

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace kesto::test {

// Runs act on the next modal Dialog as soon as it shows; a dialog act leaves open is rejected, so the
// exec() that opened it always returns. Deleting the returned timer gives up waiting.
template <typename Dialog>
QPointer<QTimer> onNextDialog(std::function<void(Dialog*)> act)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        act(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    timer->start();
    return timer;
}

// Stops a watcher that has not fired.
inline void stopWaiting(QPointer<QTimer>& watcher)
{
    delete watcher.data();
}

}  // namespace kesto::test
