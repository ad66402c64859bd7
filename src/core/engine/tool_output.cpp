// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/tool_output.h"

#include <QRegularExpression>

#include <array>

namespace kesto::engine {

namespace {

// Finds lengths, progress and outcomes in the tools' printed text by searching for fixed words,
// with upper and lower case kept apart. For a probe, lastChunkText picks the text that the
// duration functions and probeRefuses then examine. For a conversion, progressSecondsOf feeds
// progressPercent, while reportsDone and reportsFailure look for the outcome. No function keeps
// state between calls.
const QString unknownDuration = QStringLiteral("--:--:--");

bool holdsAny(const QString& text, const auto& words)
{
    for (const QLatin1StringView word : words) {
        if (text.contains(word))
            return true;
    }
    return false;
}

}  // namespace

QString lastChunkText(const QByteArray& output)
{
    if (output.isEmpty())
        return {};
    // 7000 bytes leave 904 over, which are the last chunk; 6096 leave 0, so the last chunk is a
    // full one.
    const qsizetype rest = output.size() % kToolOutputChunk;
    const qsizetype length = rest == 0 ? kToolOutputChunk : rest;
    return QString::fromUtf8(output.right(length));
}

QString durationTextOf(const QString& probeOutput)
{
    const qsizetype at = probeOutput.indexOf(QLatin1StringView("Duration:"));
    // 10 skips the nine characters of "Duration:" and the blank behind them.
    return at < 0 ? unknownDuration : probeOutput.mid(at + 10, 8);
}

std::optional<QString> exactDurationTextOf(const QString& probeOutput)
{
    // Unlike durationTextOf this checks the digits, so a length not printed as a time gives
    // nothing.
    static const QRegularExpression pattern(QStringLiteral("Duration: (\\d\\d:[0-5]\\d:[0-5]\\d\\.\\d\\d)"));
    const QRegularExpressionMatch match = pattern.match(probeOutput);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

bool probeRefuses(const QString& durationText, const QString& probeOutput)
{
    static constexpr std::array words{QLatin1StringView("Unknown"),   QLatin1StringView("no such file"),
                                      QLatin1StringView("Incorrect"), QLatin1StringView("no file"),
                                      QLatin1StringView("Unable"),    QLatin1StringView("Unsupported")};
    return durationText == unknownDuration || durationText == QLatin1StringView("00:00:00")
        || holdsAny(probeOutput, words);
}

std::optional<int> progressSecondsOf(const QString& text)
{
    const qsizetype time = text.indexOf(QLatin1StringView("time="));
    if (time < 0)
        return std::nullopt;
    const qsizetype bitrate = text.indexOf(QLatin1StringView("bitrate"));
    const qsizetype from = time + 5;
    // In "time=83.45 bitrate" the word bitrate is at 11 and from is 5, so 2 characters remain:
    // "83".
    const qsizetype length = bitrate - from - 4;
    // Also catches a "bitrate" in front of "time=", which makes length negative.
    if (bitrate < 0 || length < 1)
        return std::nullopt;
    bool ok = false;
    const int seconds = text.mid(from, length).toInt(&ok);
    return ok ? std::optional<int>(seconds) : std::nullopt;
}

int progressPercent(int seconds, int totalSeconds)
{
    // Widened first, as seconds * 100 overflows an int above 21474836.
    const qint64 scaled = qint64(seconds) * 100;
    qint64 quotient = scaled / totalSeconds;
    const qint64 twiceRest = (scaled % totalSeconds) * 2;
    // 1 of 8 is 12.5 and stays at the even 12; 3 of 8 is 37.5 and goes up to 38.
    if (twiceRest > totalSeconds || (twiceRest == totalSeconds && quotient % 2 != 0))
        ++quotient;
    return static_cast<int>(quotient);
}

bool reportsDone(const QString& text)
{
    return text.contains(QLatin1StringView("global"));
}

bool reportsFailure(const QString& text)
{
    static constexpr std::array words{QLatin1StringView("Unknown"), QLatin1StringView("Incorrect"),
                                      QLatin1StringView("incorrect"), QLatin1StringView("no file"),
                                      QLatin1StringView("Unable"), QLatin1StringView("Could not"),
                                      QLatin1StringView("Error")};
    return holdsAny(text, words);
}

}  // namespace kesto::engine
