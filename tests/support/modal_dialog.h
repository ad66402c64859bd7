// SPDX-License-Identifier: GPL-3.0-or-later
// Acting inside a modal dialog that a handler is about to open with exec().
#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>
#include <memory>

namespace kesto::test {

// Runs act on the next modal Dialog as soon as it shows, while the returned watch lives. A dialog
// that act leaves open (a failed check returns early) is rejected, so the exec() that opened it
// always comes back.
template <typename Dialog>
[[nodiscard]] std::unique_ptr<QTimer> whenShown(std::function<void(Dialog*)> act)
{
    auto watch = std::make_unique<QTimer>();
    QTimer* timer = watch.get();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible())
            return;
        timer->stop();
        act(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    timer->start();
    return watch;
}

}  // namespace kesto::test
