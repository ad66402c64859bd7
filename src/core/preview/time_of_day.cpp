// SPDX-License-Identifier: GPL-3.0-or-later
#include "preview/time_of_day.h"

#include "app/time_text.h"

namespace kesto::preview {

namespace {

// Converts between eight-character clock text and seconds since midnight, refusing malformed text
// on the way in and wrapping out-of-range numbers on the way out.
constexpr int kSecondsPerDay = 24 * 3600;

std::optional<int> twoDigits(const QString& text, qsizetype at, int limit)
{
    // Both characters are read without a bounds check, so the caller must have checked the text's
    // length.
    const QChar high = text.at(at);
    const QChar low = text.at(at + 1);
    if (high < u'0' || high > u'9' || low < u'0' || low > u'9')
        return std::nullopt;
    const int value = (high.unicode() - u'0') * 10 + (low.unicode() - u'0');
    if (value > limit)
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<int> timeOfDay(const QString& text)
{
    if (text.size() != 8 || text.at(2) != u':' || text.at(5) != u':')
        return std::nullopt;
    const auto hours = twoDigits(text, 0, 23);
    const auto minutes = twoDigits(text, 3, 59);
    const auto seconds = twoDigits(text, 6, 59);
    if (!hours || !minutes || !seconds)
        return std::nullopt;
    return *hours * 3600 + *minutes * 60 + *seconds;
}

QString formatTimeOfDay(int seconds)
{
    // C++ remainders keep the sign, hence the second round: -1 becomes 86399, and 86400 becomes 0.
    return app::secondsToTime(((seconds % kSecondsPerDay) + kSecondsPerDay) % kSecondsPerDay);
}

}  // namespace kesto::preview
