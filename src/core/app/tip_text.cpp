// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/tip_text.h"

#include <QStringList>

namespace kesto::app {

namespace {

// Breaks long tooltip lines at readable places, treating each existing line on its own.
bool breaksAfter(QChar c)
{
    return c == u' ' || c == u'/' || c == u'-' || c == u'_' || c == u'.';
}

}  // namespace

QString wrappedTip(const QString& text, int lineLength)
{
    // A length of 0 would cut nothing off, and the loop below would not end.
    if (lineLength < 2)
        return text;
    QStringList lines;
    for (QString rest : text.split(u'\n')) {
        while (rest.size() > lineLength) {
            int cut = lineLength;
            // For 60 this looks at positions 59 down to 30, so a piece has 31 to 60 characters.
            for (int i = lineLength - 1; i >= lineLength / 2; --i) {
                if (breaksAfter(rest.at(i))) {
                    cut = i + 1;
                    break;
                }
            }
            lines << rest.left(cut);
            rest.remove(0, cut);
        }
        lines << rest;
    }
    return lines.join(u'\n');
}

}  // namespace kesto::app
