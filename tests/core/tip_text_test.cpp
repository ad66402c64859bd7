// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/tip_text.h"

#include "support/qstring_print.h"

#include <gtest/gtest.h>

#include <QStringList>

using kesto::app::wrappedTip;

TEST(TipText, LongLinesAreBrokenWithoutLosingACharacter)
{
    const struct {
        QString text;
        int length;
        QStringList lines;
    } cases[] = {
        {QStringLiteral("short.flv"), 10, {QStringLiteral("short.flv")}},
        {QStringLiteral("abcdefghij"), 10, {QStringLiteral("abcdefghij")}},  // exactly at the limit
        // After the last break character of the line's second half.
        {QStringLiteral("/home/user/Videos/a.flv"), 12, {"/home/user/", "Videos/a.flv"}},
        {QStringLiteral("Holiday at the sea.flv"), 10, {"Holiday ", "at the ", "sea.flv"}},
        // None there: cut at the limit.
        {QString(25, u'x'), 10, {QString(10, u'x'), QString(10, u'x'), QString(5, u'x')}},
        {QStringLiteral("a/") + QString(12, u'x'), 10, {QStringLiteral("a/") + QString(8, u'x'), QString(4, u'x')}},
        // Line breaks of the text stay; each line is wrapped on its own.
        {QStringLiteral("one\n") + QString(12, u'y'), 10, {"one", QString(10, u'y'), "yy"}},
    };
    for (const auto& c : cases) {
        const QString wrapped = wrappedTip(c.text, c.length);
        EXPECT_EQ(wrapped, c.lines.join(u'\n')) << qPrintable(c.text);
        QString back = wrapped;
        EXPECT_EQ(back.remove(u'\n'), QString(c.text).remove(u'\n')) << qPrintable(c.text);
    }
}

TEST(TipText, ATwoHundredCharacterNameFitsTheDefaultLines)
{
    const QString path = QStringLiteral("/home/user/Videos/") + QString(200, u'n') + QStringLiteral(".flv");
    const QStringList lines = wrappedTip(path).split(u'\n');
    EXPECT_GT(lines.size(), 3);
    for (const QString& line : lines)
        EXPECT_LE(line.size(), kesto::app::kTipLineLength);
}
