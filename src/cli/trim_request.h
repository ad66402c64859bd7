// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace kesto::cli {

// The span asked for with --start, --length and --end, checked as the trim dialog checks its edits:
// every time "HH:MM:SS" of a day (hours 0 to 23, minutes and seconds 0 to 59), and
// start <= end <= the source's duration.
class TrimRequest {
public:
    // What a job stores: the trim start and the selected length, both "HH:MM:SS".
    struct Span {
        QString start;
        QString length;
    };

    // Sets one option from its text; gives an error text for a usage error, else "".
    QString setStart(const QString& text);
    QString setLength(const QString& text);
    QString setEnd(const QString& text);
    // What can be checked before any source is known; gives an error text, else "".
    QString check() const;

    bool isEmpty() const { return !m_start && !m_length && !m_end; }

    // The span for a source of durationText ("hh:mm:ss" as probed), or the reason it does not fit
    // (worded to follow the source's path).
    struct Result {
        std::optional<Span> span;
        QString error;
    };
    Result spanFor(const QString& durationText) const;

private:
    std::optional<int> endSeconds() const;

    std::optional<int> m_start;
    std::optional<int> m_length;
    std::optional<int> m_end;
};

}  // namespace kesto::cli
