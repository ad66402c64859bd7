// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "profiles/destination_history.h"

#include <QMessageBox>
#include <QObject>
#include <QString>

#include <functional>

namespace kesto::ui {

class MainWindow;

// The destination box with Browse and Open: completion from the folders used before, Enter to
// confirm a typed folder for the target jobs, a folder left by the focus kept or given up.
class DestinationController : public QObject {
    Q_OBJECT
public:
    explicit DestinationController(MainWindow& window);

    // The questions and messages; by default message boxes.
    std::function<QMessageBox::StandardButton(const QString& text)> ask;
    std::function<void(const QString& text)> showMessage;

    // Creation and teardown steps of the window.
    void loadHistory();
    void saveHistory();
    const profiles::DestinationHistory& history() const { return m_history; }
    const QString& rememberedText() const { return m_remembered; }

    void pathdirMouseUp();
    void pathdirKeyUp(int key);
    void pathdirEnter();
    void pathdirExit();
    void browseBtnClick();
    // Shows the box's folder in the file manager; nothing when it names no existing folder.
    void OpenBtnClick();

    // The destination box shows the folder of the job's output path, with its trailing "/".
    void showJobFolder(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refuseFolder(const QString& rememberedText);
    // A folder applied to the target jobs left the one being converted (at row; none for -1) as it was.
    void sayKeptWhileConverting(int row);

    MainWindow& m_window;
    profiles::DestinationHistory m_history;
    QString m_remembered;
};

}  // namespace kesto::ui
