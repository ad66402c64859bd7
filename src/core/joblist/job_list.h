// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "joblist/job_record.h"

#include <QAbstractTableModel>
#include <QItemSelectionModel>

#include <vector>

namespace kesto::joblist {

// The queue of jobs in conversion order. It is the list view's model, and its selection model is
// the one the view shows, so the logic reads the same selection the user sees.
class JobList : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { SourceColumn, FileSizeColumn, DurationColumn, DestinationColumn, StatusColumn, ColumnCount };

    explicit JobList(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    QItemSelectionModel* selectionModel() { return &m_selection; }

    int count() const { return static_cast<int>(m_jobs.size()); }
    bool isEmpty() const { return m_jobs.empty(); }
    const Job& job(int row) const { return m_jobs.at(static_cast<std::size_t>(row)); }
    JobRecord& record(int row) { return m_jobs.at(static_cast<std::size_t>(row)).record; }

    int addJob(Job job);  // appends; gives the new row
    // Puts jobs in the place of the job at row (a source split into its chapters).
    void replaceJob(int row, std::vector<Job> jobs);
    void setStatus(int row, const QString& status);
    void setDestination(int row, const QString& fileName);  // the "Destination" column only
    // The job's output path, and its file name in the "Destination" column. A finished job given
    // another path is to be converted again: it is "ready", and its finished file stays.
    void setOutputPath(int row, const QString& path);

    // Selection, in list order.
    std::vector<int> selectedRows() const;
    int selectedJob() const;  // the first selected row, or -1
    void select(int row, bool exclusive = true);
    // The selected rows; with none selected and exactly one job, that job is selected first.
    std::vector<int> targetJobs();
    // The target jobs a profile, settings or destination command changes: all but the one being
    // converted, which keeps its settings and its output (converting gets its row, else -1).
    std::vector<int> targetJobsToChange(int& converting);

    // Moves the first selected job one place; gives its new row, or -1 when nothing moved.
    int moveJob(bool up);
    void removeSelectedJobs();
    void clearJobs();

private:
    void rowChanged(int row, int column);

    std::vector<Job> m_jobs;
    QItemSelectionModel m_selection;
};

// Why a command left the job being converted as it was, in its caption's words.
QString keptWhileConvertingNotice(const QString& caption);

}  // namespace kesto::joblist
