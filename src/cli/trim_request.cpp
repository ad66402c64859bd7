// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/trim_request.h"

#include "app/time_text.h"
#include "preview/time_of_day.h"

#include <QCoreApplication>

namespace kesto::cli {

namespace {

// Collects the trim options as seconds since midnight and turns them into a start and a length for
// a given source. The setters parse one option each, check then tests the options against each
// other, and spanFor tests them against one source's duration, so one request can serve several
// sources. An option that was not given stays empty, which is different from 00:00:00.
constexpr int kSecondsPerDay = 24 * 3600;

QString notATime(const QString& option, const QString& text)
{
    return QCoreApplication::translate(
               "kesto-convert", "--%1: \"%2\" is not a time HH:MM:SS (hours 00 to 23, minutes and seconds 00 to 59)")
        .arg(option, text);
}

}  // namespace

QString TrimRequest::setStart(const QString& text)
{
    m_start = preview::timeOfDay(text);
    return m_start ? QString() : notATime(QStringLiteral("start"), text);
}

QString TrimRequest::setLength(const QString& text)
{
    m_length = preview::timeOfDay(text);
    return m_length ? QString() : notATime(QStringLiteral("length"), text);
}

QString TrimRequest::setEnd(const QString& text)
{
    m_end = preview::timeOfDay(text);
    return m_end ? QString() : notATime(QStringLiteral("end"), text);
}

std::optional<int> TrimRequest::endSeconds() const
{
    // An explicit end wins over a length here; check refuses the pair beforehand.
    if (m_end)
        return m_end;
    if (m_length)
        return m_start.value_or(0) + *m_length;
    return std::nullopt;
}

QString TrimRequest::check() const
{
    if (m_length && m_end)
        return QCoreApplication::translate("kesto-convert", "--length and --end cannot be given together");
    const std::optional<int> end = endSeconds();
    // For example 23:00:00 plus 02:00:00 gives 90000 seconds, beyond the 86399 that a time of day
    // can reach.
    if (end && *end >= kSecondsPerDay)
        return QCoreApplication::translate("kesto-convert",
                                           "the end of the span (--start plus --length) is not a time of day");
    if (end && m_start && *m_start > *end)
        return QCoreApplication::translate("kesto-convert", "--end is earlier than --start");
    return {};
}

TrimRequest::Result TrimRequest::spanFor(const QString& durationText) const
{
    int duration = 0;
    try {
        // Only "hh:mm:ss" is read, so a fraction such as in "00:03:25.48" is dropped and the
        // duration counts as 205 seconds.
        duration = app::timeToSeconds(durationText.left(8));
    } catch (const app::ConversionError&) {
        return {std::nullopt,
                QCoreApplication::translate("kesto-convert", "its duration is not known, so it cannot be trimmed")};
    }
    const int start = m_start.value_or(0);
    // Without an end the span runs to the end of the source: start 00:01:00 in 00:03:25 gives the
    // length 00:02:25. A start beyond the duration then fails the test below as start > end.
    const int end = endSeconds().value_or(duration);
    if (start > end || end > duration) {
        return {std::nullopt,
                QCoreApplication::translate("kesto-convert", "the span %1 to %2 does not fit its duration %3")
                    .arg(app::secondsToTime(start), app::secondsToTime(end), durationText.left(8))};
    }
    return {Span{app::secondsToTime(start), app::secondsToTime(end - start)}, {}};
}

}  // namespace kesto::cli
