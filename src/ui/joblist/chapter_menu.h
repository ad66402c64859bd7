// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "joblist/chapters.h"
#include "platform/pipe_tool_channel.h"

#include <QObject>
#include <QPoint>
#include <QString>

class QMenu;

namespace kesto::ui {

class MainWindow;

// The job list's context menu: a job whose source has chapters (or a cue sheet beside it) can be
// split into them, and any job by a list of times pasted by the user.
class ChapterMenu : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kSplitText = QT_TRANSLATE_NOOP("ChapterMenu", "Split into %1 chapters");
    static constexpr const char* kListText = QT_TRANSLATE_NOOP("ChapterMenu", "Split by a list of times...");
    static constexpr const char* kListTitle = QT_TRANSLATE_NOOP("ChapterMenu", "Split by a list of times");
    static constexpr const char* kListHint =
        QT_TRANSLATE_NOOP("ChapterMenu", "One line a chapter, its start first: \"00:00 Intro\", \"1:02:03 Part two\"");
    // How long reading a source's chapters may take before the menu shows without them.
    static constexpr int kChapterReadLimitMs = 10000;

    explicit ChapterMenu(MainWindow& window);

    // The menu for the job at row, at pos in the list view's viewport.
    void showFor(int row, const QPoint& pos);
    // The job at row becomes one job a chapter; false with the message shown when that cannot be.
    bool split(int row, const joblist::ChapterList& list);

Q_SIGNALS:
    // The menu is about to run (its event loop); for a look at it.
    void menuAboutToShow(QMenu* menu);

private:
    joblist::ChapterList chaptersOf(int row);
    void askForList(int row);
    qint64 sourceLength(int row) const;

    MainWindow& m_window;
    platform::ToolPipes m_pipes;
};

}  // namespace kesto::ui
