// SPDX-License-Identifier: GPL-3.0-or-later
#include "joblist/chapter_menu.h"

#include "app/main_window.h"
#include "app/message_boxes.h"
#include "engine/chapter_reader.h"
#include "joblist/job_list.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace kesto::ui {

// Puts a context menu on the job list that splits one job into several, by the source's own
// chapters or by a typed list of times. A right click leads to showFor(), which gathers the
// chapters before the menu opens, and both choices end in split(), which puts the pieces in the
// job's place. The menu and the dialog run their own event loops, in which the list may change, so
// the row is held as a persistent index across them.
ChapterMenu::ChapterMenu(MainWindow& window) : QObject(&window), m_window(window)
{
    QTableView* view = window.controls().listview;
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& pos) {
        const QModelIndex index = view->indexAt(pos);
        if (index.isValid())
            showFor(index.row(), pos);
    });
}

qint64 ChapterMenu::sourceLength(int row) const
{
    // The exact text wins over the displayed one when there is one. showFor() takes a result of 0
    // or less as a job that cannot be split.
    const joblist::JobRecord& record = m_window.jobList().record(row);
    return joblist::microsecondsOf(record.exactDurationText.isEmpty() ? record.durationText : record.exactDurationText);
}

joblist::ChapterList ChapterMenu::chaptersOf(int row)
{
    const QString source = m_window.jobList().record(row).sourcePath;
    // The pipes are created at the first need and kept for later menus. If that gave no prober,
    // the next call tries again and this one goes on to the cue sheet.
    if (!m_pipes.prober)
        m_pipes = platform::createToolPipes(m_window.programFolder());
    joblist::ChapterList list;
    if (m_pipes.prober)
        list = engine::readSourceChapters(*m_pipes.prober, source, sourceLength(row), kChapterReadLimitMs);
    // The cue sheet is consulted only when the source gave neither chapters nor an error. Even a
    // single chapter in the source keeps the sheet from being read.
    if (!list.chapters.empty() || !list.error.isEmpty())
        return list;
    const QString sheet = engine::cueSheetBeside(source);
    QFile file(sheet);
    if (sheet.isEmpty() || !file.open(QIODevice::ReadOnly))
        return list;
    return joblist::chaptersFromCueSheet(QString::fromUtf8(file.readAll()), sourceLength(row));
}

void ChapterMenu::showFor(int row, const QPoint& pos)
{
    const joblist::JobList& jobs = m_window.jobList();
    if (row < 0 || row >= jobs.count())
        return;
    const joblist::Job& job = jobs.job(row);
    // A job being converted keeps its span; a chapter is split no further.
    const bool splittable = !joblist::isBeingConverted(job.status) && job.record.exactStart.isEmpty()
        && sourceLength(row) > 0;
    joblist::ChapterList chapters;
    if (splittable)
        chapters = chaptersOf(row);

    QMenu menu(m_window.controls().listview);
    QAction* byChapters = nullptr;
    // One chapter would leave nothing to split, so the entry needs at least two. After an error or
    // with fewer chapters byChapters stays null, and the typed list is the remaining way.
    if (chapters.error.isEmpty() && chapters.chapters.size() > 1)
        byChapters =
            menu.addAction(QCoreApplication::translate("ChapterMenu", kSplitText).arg(chapters.chapters.size()));
    QAction* byList = menu.addAction(QCoreApplication::translate("ChapterMenu", kListText));
    byList->setEnabled(splittable);
    // The menu lives on the stack, so a receiver may use the pointer only until showFor() returns.
    Q_EMIT menuAboutToShow(&menu);
    // The index follows the job when rows above it go: a job at row 4 is found at row 3 after one
    // removal. That is why kept.row(), not row, is used after the menu closes.
    const QPersistentModelIndex kept(jobs.index(row, 0));
    QAction* chosen = menu.exec(m_window.controls().listview->viewport()->mapToGlobal(pos));
    // The job may have gone while the menu was open.
    if (chosen == nullptr || !kept.isValid())
        return;
    if (chosen == byChapters)
        split(kept.row(), chapters);
    else if (chosen == byList)
        askForList(kept.row());
}

void ChapterMenu::askForList(int row)
{
    const QPersistentModelIndex kept(m_window.jobList().index(row, 0));
    QDialog dialog(&m_window);
    dialog.setObjectName(QStringLiteral("chapterListDialog"));
    dialog.setWindowTitle(QCoreApplication::translate("ChapterMenu", kListTitle));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QCoreApplication::translate("ChapterMenu", kListHint), &dialog));
    auto* edit = new QPlainTextEdit(&dialog);
    edit->setObjectName(QStringLiteral("chapterListEdit"));
    layout->addWidget(edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    dialog.resize(460, 300);
    // A list refused is said so, and can be put right.
    while (dialog.exec() == QDialog::Accepted && kept.isValid()) {
        // The length is looked up again in each round, by the job's present row. The edit keeps
        // its text between rounds, so a refused list can be corrected in place.
        const joblist::ChapterList list = joblist::chaptersFromList(edit->toPlainText(), sourceLength(kept.row()));
        if (list.error.isEmpty()) {
            split(kept.row(), list);
            return;
        }
        showNotice(&dialog,
                   QCoreApplication::translate("ChapterMenu", "The list of times is refused: %1.").arg(list.error));
    }
}

bool ChapterMenu::split(int row, const joblist::ChapterList& list)
{
    joblist::JobList& jobs = m_window.jobList();
    if (!list.error.isEmpty()) {
        showNotice(&m_window,
                   QCoreApplication::translate("ChapterMenu", "The chapters are refused: %1.").arg(list.error));
        return false;
    }
    // The pieces are complete before the list is touched, so a refusal leaves the job as it was.
    std::vector<joblist::Job> pieces = joblist::chapterJobs(jobs.job(row), list);
    if (pieces.empty()) {
        showNotice(&m_window,
                   QCoreApplication::translate(
                       "ChapterMenu", "The chapters' output file names do not fit in the destination folder."));
        return false;
    }
    jobs.replaceJob(row, std::move(pieces));
    return true;
}

}  // namespace kesto::ui
