// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/batch_clock.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace kesto::engine {

// Turns readings of wall time and converted audio into a smoothed speed, and that into the time
// left. begin() must come before record(), on the same clock, since spans are differences from its
// start.
void BatchClock::begin(qint64 msecs)
{
    m_spanStart = msecs;
    m_spanStartAudio = 0;
    m_speed.reset();
}

void BatchClock::record(qint64 msecs, double audioDone)
{
    const qint64 span = msecs - m_spanStart;
    // The span's start stays put here, so short ticks add up until one closes it.
    if (span < kSpanMs)
        return;
    const double latest = std::max(audioDone - m_spanStartAudio, 0.0) * 1000.0 / double(span);
    // The first span sets the speed outright; later, 40 followed by a span at 60 gives 40 * 0.75 +
    // 60 * 0.25 = 45.
    m_speed = m_speed ? *m_speed * (1 - kLatestWeight) + latest * kLatestWeight : latest;
    m_spanStart = msecs;
    m_spanStartAudio = audioDone;
}

std::optional<int> BatchClock::secondsLeft(double audioLeft) const
{
    // A first span without progress leaves a speed of 0, which must not become a divisor.
    if (!m_speed || *m_speed <= 0)
        return std::nullopt;
    return int(std::ceil(std::max(audioLeft, 0.0) / *m_speed));
}

QString BatchClock::text(double audioLeft) const
{
    const std::optional<int> left = secondsLeft(audioLeft);
    if (!left)
        return {};
    const double speed = *m_speed;
    // Two figures are plenty for a speed; below 10 a decimal tells more.
    const QString speedText = speed < 10 ? QString::number(speed, 'f', 1) : QString::number(std::lround(speed));
    return QCoreApplication::translate("BatchClock", "%1 left \u00b7 %2\u00d7 realtime")
        .arg(timeLeftText(*left), speedText);
}

QString timeLeftText(int seconds)
{
    seconds = std::max(seconds, 0);
    const int hours = seconds / 3600;
    const QString minutesSeconds = QStringLiteral("%1:%2")
                                       .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                                       .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    // 3725 gives 1:02:05, and 125 gives 02:05.
    return hours > 0 ? QString::number(hours) + u':' + minutesSeconds : minutesSeconds;
}

}  // namespace kesto::engine
