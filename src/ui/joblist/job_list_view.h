// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTableView>

namespace kesto::ui {

// The job list's view. Tab and Shift+Tab leave it for the window's next or previous control (the
// arrows move inside it); a key that moves to a row and selects it, or selects the current row,
// tells so, so that the keyboard chooses a job as a press of the mouse on it does.
class JobListView : public QTableView {
    Q_OBJECT
public:
    explicit JobListView(QWidget* parent = nullptr);

Q_SIGNALS:
    void rowChosenByKey(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace kesto::ui
