// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace kesto::platform {

// Turns SIGINT, SIGTERM and SIGHUP into a Qt signal: the handler only writes the signal's number
// into a pipe that the event loop watches. Code that blocks outside the event loop (the probe
// waits for its tool) polls caughtSignal() instead. One instance per process, made before the
// program reads any file: until reportFromNowOn(), while the program starts up and has nothing to
// end or save, a signal ends the process at once with the status 128 + its number, wherever it
// may be waiting.
class SignalWatcher : public QObject {
    Q_OBJECT
public:
    explicit SignalWatcher(QObject* parent = nullptr);
    ~SignalWatcher() override;

    // False when the pipe could not be made; the signals then keep their default action.
    bool isActive() const { return m_active; }

    // From now on a signal is reported (caught, caughtSignal()), no longer ends the process itself.
    void reportFromNowOn();

    // The first signal caught so far, or 0.
    static int caughtSignal();

Q_SIGNALS:
    void caught(int signalNumber);

private:
    void readPipe();

    bool m_active = false;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

}  // namespace kesto::platform
