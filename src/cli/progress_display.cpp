// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/progress_display.h"

#include <algorithm>

#include <sys/ioctl.h>
#include <unistd.h>

#include <QCoreApplication>

namespace kesto::cli {

namespace {

// Draws the progress of a conversion as one line of text that a carriage return rewrites in place,
// or prints plain result lines when the output is not a terminal. The drawing calls build their
// text with progressLine and hand it to redraw, which marks the line as open. Whoever then prints
// a line break clears that mark, so that closeLine knows whether the cursor still stands on an
// unfinished line. Off a terminal redraw is not called and the mark stays false.
constexpr int kBarWidth = 24;
constexpr int kDefaultColumns = 80;
constexpr int kShortestName = 8;

QString elided(const QString& name, int width)
{
    if (name.size() <= width)
        return name;
    // Three dots and at least one character of the name need a width of 4.
    if (width < 4)
        return name.left(width);
    // The end of a file name (its extension, a number) tells more than its middle.
    const int head = (width - 3) / 2;
    // With width 10 the head gets 3 characters and the end 4, as in "abc...wxyz"; an odd remainder
    // goes to the end.
    return name.left(head) + QStringLiteral("...") + name.right(width - 3 - head);
}

}  // namespace

ProgressDisplay::ProgressDisplay(std::FILE* out, bool terminal) : m_out(out), m_terminal(terminal) {}

QString ProgressDisplay::progressLine(const QString& name, int percent, const QString& speed, int columns,
                                     const QString& timeLeft)
{
    const int shown = std::clamp(percent, 0, 100);
    // Integer division rounds down, so 99 percent fills 23 of 24 cells and only 100 fills the bar.
    // An unknown percentage leaves it empty.
    const int filled = percent < 0 ? 0 : shown * kBarWidth / 100;
    const QString figure = timeLeft.isEmpty() ? QCoreApplication::translate("kesto-convert", "%1x realtime")
                                                    .arg(speed.isEmpty() ? QStringLiteral("--") : speed, 6)
                                              : timeLeft;
    QString tail = QStringLiteral(" %1 [%2%3] %4")
                       .arg(percent < 0 ? QStringLiteral("  --") : QString::number(shown).rightJustified(3) + u'%')
                       .arg(QString(filled, u'#'), QString(kBarWidth - filled, u'-'))
                       .arg(figure);
    // The terminal must not wrap the line, or the carriage return would redraw only its last part.
    const int room = std::max<int>(columns - 1 - int(tail.size()), kShortestName);
    // The name is joined on after the arg() calls, so a "%1" in a file name is not taken for a
    // placeholder.
    return elided(name, room) + tail;
}

int ProgressDisplay::columns() const
{
    // Asked anew for each drawing, so the line follows a resized window.
    winsize size{};
    if (::ioctl(::fileno(m_out), TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return kDefaultColumns;
}

void ProgressDisplay::redraw(const QString& line)
{
    // "\033[K" clears what a longer earlier drawing left to the right.
    std::fprintf(m_out, "\r%s\033[K", line.toUtf8().constData());
    std::fflush(m_out);
    m_lineOpen = true;
}

void ProgressDisplay::beginJob(const QString& name)
{
    // Kept off a terminal too, because endJob prints it there.
    m_name = name;
    if (m_terminal)
        redraw(progressLine(m_name, 0, {}, columns()));
}

void ProgressDisplay::showProgress(int percent, const QString& speed, const QString& timeLeft)
{
    if (m_terminal)
        redraw(progressLine(m_name, percent, speed, columns(), timeLeft));
}

void ProgressDisplay::showBatch(const QString& caption, int percent, const QString& timeLeft)
{
    if (m_terminal)
        redraw(progressLine(caption, percent, {}, columns(), timeLeft));
}

void ProgressDisplay::printResult(const QString& name, const QString& result)
{
    if (m_terminal && m_lineOpen)
        std::fputs("\r\033[K", m_out);  // the batch's line is drawn again below
    std::fprintf(m_out, "%s: %s\n", name.toUtf8().constData(), result.toUtf8().constData());
    std::fflush(m_out);
    m_lineOpen = false;
}

void ProgressDisplay::endJob(int percent, const QString& speed, const QString& result)
{
    if (m_terminal) {
        // This last drawing shows the job's own speed instead of the batch's time left, and stays
        // on screen above the result.
        redraw(progressLine(m_name, percent, speed, columns()));
        std::fprintf(m_out, "\n  %s\n", result.toUtf8().constData());
    } else {
        std::fprintf(m_out, "%s: %s\n", m_name.toUtf8().constData(), result.toUtf8().constData());
    }
    std::fflush(m_out);
    m_lineOpen = false;
}

void ProgressDisplay::closeLine()
{
    if (!m_lineOpen)
        return;
    std::fputc('\n', m_out);
    std::fflush(m_out);
    m_lineOpen = false;
}

}  // namespace kesto::cli
