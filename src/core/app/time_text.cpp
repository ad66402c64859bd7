// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/time_text.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace kesto::app {

// Converts between "hh:mm:ss" texts and seconds, with ConversionError for a text that lacks a
// digit where one is expected, and looks up file sizes.
ConversionError::ConversionError(const QString& message) : std::runtime_error(message.toStdString()) {}

namespace {

int twoDigits(const QString& text, qsizetype at)
{
    const auto digit = [&](qsizetype i) {
        // Past the end a null character stands in, which fails the digit test, so a short text
        // throws instead of being read out of bounds.
        const QChar c = i < text.size() ? text.at(i) : QChar();
        if (c < u'0' || c > u'9')
            throw ConversionError(QCoreApplication::translate("TimeText", "'%1' is not a valid time").arg(text));
        return c.unicode() - u'0';
    };
    return digit(at) * 10 + digit(at + 1);
}

QString twoDigitText(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

}  // namespace

int timeToSeconds(const QString& text)
{
    if (text.isEmpty())
        return 0;
    // "01:02:03" gives 3600 + 120 + 3 = 3723. The separators and the range of minutes and seconds
    // are not checked.
    return twoDigits(text, 0) * 3600 + twoDigits(text, 3) * 60 + twoDigits(text, 6);
}

QString secondsToTime(int seconds)
{
    return twoDigitText(seconds / 3600) + u':' + twoDigitText(seconds / 60 % 60) + u':'
        + twoDigitText(seconds % 60);
}

qint64 fileSizeOf(const QString& fileName)
{
    const QFileInfo info(QFileInfo(fileName).absoluteFilePath());
    if (!info.exists())
        return -1;
    return info.isDir() ? 0 : info.size();
}

}  // namespace kesto::app
