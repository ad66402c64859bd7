// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/time_text.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace kesto::app;

// Pins down the conversion between seconds and clock text, and the file size lookup. Hours,
// minutes and seconds are read as digit pairs at positions 0, 3 and 6; text after them is ignored,
// and an empty text counts as 0.
TEST(TimeText, TimeToSecondsReadsFixedPositions)
{
    const struct {
        const char* text;
        int seconds;
    } cases[] = {
        {"01:02:03", 3723}, {"00:00:00", 0}, {"", 0}, {"00:03:25.50", 205}, {"23:59:59", 86399},
        {"99x59y59", 99 * 3600 + 59 * 60 + 59},  // the separators are never looked at
    };
    for (const auto& c : cases)
        EXPECT_EQ(timeToSeconds(QString::fromLatin1(c.text)), c.seconds) << c.text;
}

TEST(TimeText, TimeToSecondsRefusesWhatIsNoTime)
{
    // Signs and blanks are included because many number parsers accept them, while here each place
    // must hold a digit.
    for (const char* text : {"1:02:03", "--:--:--", "00:00", "ab:cd:ef", "0 :00:00", "+1:00:00", "-1:00:00"})
        EXPECT_THROW(timeToSeconds(QString::fromLatin1(text)), ConversionError) << text;
}

TEST(TimeText, SecondsToTime)
{
    EXPECT_EQ(secondsToTime(0), QStringLiteral("00:00:00"));
    EXPECT_EQ(secondsToTime(59), QStringLiteral("00:00:59"));
    EXPECT_EQ(secondsToTime(205), QStringLiteral("00:03:25"));
    EXPECT_EQ(secondsToTime(3600), QStringLiteral("01:00:00"));
    EXPECT_EQ(secondsToTime(3725), QStringLiteral("01:02:05"));
}

TEST(TimeText, RoundTripOverADay)
{
    for (int n = 0; n < 24 * 3600; ++n)
        ASSERT_EQ(timeToSeconds(secondsToTime(n)), n);
}

TEST(TimeText, FileSizeOf)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("clip.flv")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(1572864, 'x'));
    file.close();
    EXPECT_EQ(fileSizeOf(file.fileName()), 1572864);
    // A missing file gives -1, so it can be told from an empty one.
    EXPECT_EQ(fileSizeOf(dir.filePath(QStringLiteral("missing.flv"))), -1);

    // The current folder belongs to the whole process, so it is put back before the temporary one
    // is deleted.
    const QString old = QDir::currentPath();
    QDir::setCurrent(dir.path());
    EXPECT_EQ(fileSizeOf(QStringLiteral("clip.flv")), 1572864);
    QDir::setCurrent(old);
}
