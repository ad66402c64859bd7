// SPDX-License-Identifier: GPL-3.0-or-later
#include "joblist/job_list_view.h"

#include <QItemSelectionModel>
#include <QKeyEvent>

namespace kesto::ui {

JobListView::JobListView(QWidget* parent) : QTableView(parent)
{
    setTabKeyNavigation(false);
}

void JobListView::keyPressEvent(QKeyEvent* event)
{
    const int before = currentIndex().row();
    const QModelIndexList selectedBefore =
        selectionModel() != nullptr ? selectionModel()->selectedRows() : QModelIndexList();
    QTableView::keyPressEvent(event);
    const QModelIndex current = currentIndex();
    if (!current.isValid() || selectionModel() == nullptr || !selectionModel()->isRowSelected(current.row()))
        return;
    // Ctrl with an arrow only moves the current row; the row is chosen once a key selects it.
    if (current.row() != before || selectionModel()->selectedRows() != selectedBefore)
        Q_EMIT rowChosenByKey(current.row());
}

}  // namespace kesto::ui
