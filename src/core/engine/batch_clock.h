// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace kesto::engine {

// The batch's speed (seconds of audio converted per second of wall time, all converters together)
// and the time left at that speed. The speed is taken over spans of at least kSpanMs and smoothed
// across them, so that a converter that starts or ends moves it gently rather than making it jump.
class BatchClock {
public:
    static constexpr int kSpanMs = 1000;
    // The weight of the latest span in the smoothed speed.
    static constexpr double kLatestWeight = 0.25;

    // The batch begins: nothing converted yet at msecs (any steady clock).
    void begin(qint64 msecs);
    // At msecs, audioDone seconds of the batch's audio have been converted.
    void record(qint64 msecs, double audioDone);

    // Nothing until the first span is over.
    std::optional<double> speed() const { return m_speed; }
    // Whole seconds left for audioLeft seconds of audio at the smoothed speed.
    std::optional<int> secondsLeft(double audioLeft) const;

    // "02:13 left · 41× realtime" (hours in front when there are any); "" while the speed is not known.
    QString text(double audioLeft) const;

private:
    qint64 m_spanStart = 0;
    double m_spanStartAudio = 0;
    std::optional<double> m_speed;
};

// Seconds as "mm:ss", or "h:mm:ss" from an hour on.
QString timeLeftText(int seconds);

}  // namespace kesto::engine
