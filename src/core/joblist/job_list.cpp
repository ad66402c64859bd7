// SPDX-License-Identifier: GPL-3.0-or-later
#include "joblist/job_list.h"

#include "app/tip_text.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>

namespace kesto::joblist {

// Keeps the jobs in one vector and shows them to Qt views as a table, with a selection model built
// on the same object. Rows are added, moved and removed between Qt's begin and end calls, which
// keep the views and m_selection in step with the vector; a change to a single cell is announced
// through rowChanged. Commands work on rows taken from the selection in list order, so those row
// numbers hold only until the next insertion, move or removal.
JobList::JobList(QObject* parent) : QAbstractTableModel(parent), m_selection(this) {}

int JobList::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a table have no rows below them.
    return parent.isValid() ? 0 : count();
}

int JobList::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant JobList::data(const QModelIndex& index, int role) const
{
    // The row is checked first because job() uses at(), which throws for a row past the end.
    if (!index.isValid() || index.row() >= count())
        return {};
    const Job& row = job(index.row());
    if (role == Qt::TextAlignmentRole)
        return index.column() == SourceColumn ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                              : QVariant(Qt::AlignCenter);
    // Long names are cut short in the list; the tooltip holds them whole, in lines that fit.
    if (role == Qt::ToolTipRole && index.column() == SourceColumn)
        return app::wrappedTip(row.record.sourcePath);
    if (role == Qt::ToolTipRole && index.column() == DestinationColumn)
        return app::wrappedTip(row.destination);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case SourceColumn: return row.caption;
    case FileSizeColumn: return row.fileSizeText;
    case DurationColumn: return row.durationText;
    case DestinationColumn: return row.destination;
    case StatusColumn: return row.status;
    default: return {};
    }
}

QVariant JobList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The order must match the Column enum, as section is used directly as the index; a new column
    // needs its header at the same place. The macro only marks the texts, and translate() looks
    // them up at each call.
    static const char* const headers[] = {
        QT_TRANSLATE_NOOP("JobList", "Source"), QT_TRANSLATE_NOOP("JobList", "File Size"),
        QT_TRANSLATE_NOOP("JobList", "Duration"), QT_TRANSLATE_NOOP("JobList", "Destination"),
        QT_TRANSLATE_NOOP("JobList", "Status")};
    return section >= 0 && section < ColumnCount ? QCoreApplication::translate("JobList", headers[section]) : QString();
}

int JobList::addJob(Job job)
{
    const int row = count();
    beginInsertRows({}, row, row);
    m_jobs.push_back(std::move(job));
    endInsertRows();
    return row;
}

void JobList::replaceJob(int row, std::vector<Job> jobs)
{
    // Removed and inserted as two steps, so Qt drops the old row from the selection and the new
    // rows start unselected.
    beginRemoveRows({}, row, row);
    m_jobs.erase(m_jobs.begin() + row);
    endRemoveRows();
    // With nothing to insert the job is simply gone. Qt's insertion range includes its last row,
    // so an empty one cannot be announced; four jobs at row 3 are announced as 3 to 6.
    if (jobs.empty())
        return;
    beginInsertRows({}, row, row + int(jobs.size()) - 1);
    m_jobs.insert(m_jobs.begin() + row, std::make_move_iterator(jobs.begin()), std::make_move_iterator(jobs.end()));
    endInsertRows();
}

void JobList::rowChanged(int row, int column)
{
    const QModelIndex cell = index(row, column);
    Q_EMIT dataChanged(cell, cell, {Qt::DisplayRole});
}

void JobList::setStatus(int row, const QString& status)
{
    m_jobs.at(static_cast<std::size_t>(row)).status = status;
    rowChanged(row, StatusColumn);
}

void JobList::setDestination(int row, const QString& fileName)
{
    m_jobs.at(static_cast<std::size_t>(row)).destination = fileName;
    rowChanged(row, DestinationColumn);
}

void JobList::setOutputPath(int row, const QString& path)
{
    Job& job = m_jobs.at(static_cast<std::size_t>(row));
    // Compared before the record is overwritten, since afterwards the paths would always be equal.
    // A finished job given the same path again stays finished.
    const bool moved = job.record.outputPath() != path;
    job.record.setOutputPath(path);
    setDestination(row, QFileInfo(path).fileName());
    if (moved && job.status == statusDone())
        setStatus(row, statusReady());
}

std::vector<int> JobList::selectedRows() const
{
    std::vector<int> rows;
    // Qt counts a row here only when all its columns are selected, which is why select() passes
    // the Rows flag. The order Qt gives need not be list order, hence the sort.
    for (const QModelIndex& index : m_selection.selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

int JobList::selectedJob() const
{
    const std::vector<int> rows = selectedRows();
    return rows.empty() ? -1 : rows.front();
}

void JobList::select(int row, bool exclusive)
{
    const auto flags = (exclusive ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select)
        | QItemSelectionModel::Rows;
    m_selection.select(index(row, 0), flags);
    // Moves the current cell along with the selection; NoUpdate keeps this call from changing what
    // was just selected.
    m_selection.setCurrentIndex(index(row, 0), QItemSelectionModel::NoUpdate);
}

std::vector<int> JobList::targetJobs()
{
    std::vector<int> rows = selectedRows();
    // With several jobs and none selected the result stays empty, so a command never guesses which
    // one is meant.
    if (rows.empty() && count() == 1) {
        select(0);
        rows.push_back(0);
    }
    return rows;
}

std::vector<int> JobList::targetJobsToChange(int& converting)
{
    converting = -1;
    std::vector<int> rows = targetJobs();
    // The converter writes the name and the settings it was started with.
    const auto busy =
        std::find_if(rows.begin(), rows.end(), [this](int row) { return isBeingConverted(job(row).status); });
    // Takes out the first match only, so it counts on at most one job being converted at a time.
    // The selection itself is not changed.
    if (busy != rows.end()) {
        converting = *busy;
        rows.erase(busy);
    }
    return rows;
}

int JobList::moveJob(bool up)
{
    const int from = selectedJob();
    if (from < 0)
        return -1;
    // A step down from row 2 has 3 as its target and passes 4 to Qt; a step up passes 1 for both.
    // As the two rows are neighbours, swapping them is the same as moving one.
    const int to = up ? from - 1 : from + 1;
    if (to < 0 || to >= count())
        return -1;
    // Qt's move index for a step down is one past the target, as for an insertion.
    beginMoveRows({}, from, from, {}, up ? to : to + 1);
    std::swap(m_jobs[static_cast<std::size_t>(from)], m_jobs[static_cast<std::size_t>(to)]);
    endMoveRows();
    return to;
}

void JobList::removeSelectedJobs()
{
    const std::vector<int> rows = selectedRows();
    // Goes from the bottom up, so that the rows still to be removed keep their numbers: with 1 and
    // 3 selected, removing 1 first would turn 3 into 2.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        beginRemoveRows({}, *it, *it);
        m_jobs.erase(m_jobs.begin() + *it);
        endRemoveRows();
    }
}

void JobList::clearJobs()
{
    beginResetModel();
    m_jobs.clear();
    endResetModel();
    m_selection.clear();
}

QString keptWhileConvertingNotice(const QString& caption)
{
    return QCoreApplication::translate("JobList",
                                       "%1 is being converted, so it keeps its settings and its output file "
                                       "as they are. Change them when its conversion is over.")
        .arg(caption);
}

}  // namespace kesto::joblist
