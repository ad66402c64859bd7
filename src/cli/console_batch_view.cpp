// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/console_batch_view.h"

namespace kesto::cli {

namespace {

// Follows the converter's output for two things, the latest speed and the latest error line, and
// keeps them until newer text replaces them or the start of the next job clears them.
bool isLineEnd(QChar c)
{
    return c == u'\n' || c == u'\r';
}

}  // namespace

void ConsoleBatchView::showProgressBar(int)
{
    // Called as each job starts.
    m_speed.clear();
    m_errorLine.clear();
}

void ConsoleBatchView::appendToLog(const QString& text)
{
    const qsizetype speedAt = text.lastIndexOf(QLatin1StringView("speed="));
    if (speedAt >= 0) {
        qsizetype end = speedAt + 6;
        while (end < text.size() && (text.at(end).isDigit() || text.at(end) == u'.'))
            ++end;
        // "speed=45.6x" stores "45.6". A number without its closing x, perhaps cut off at the end
        // of this piece of text, leaves the earlier speed in place.
        if (end > speedAt + 6 && end < text.size() && text.at(end) == u'x')
            m_speed = text.mid(speedAt + 6, end - speedAt - 6);
    }
    const qsizetype errorAt = text.lastIndexOf(QLatin1StringView("Error"));
    if (errorAt >= 0) {
        qsizetype end = errorAt;
        while (end < text.size() && !isLineEnd(text.at(end)))
            ++end;
        m_errorLine = text.mid(errorAt, end - errorAt).trimmed();
    }
}

}  // namespace kesto::cli
