// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QMessageBox>
#include <QObject>
#include <QPersistentModelIndex>
#include <QSet>
#include <QString>

#include <functional>

class QAbstractButton;
class QLineEdit;
class QTableView;
class QWidget;

namespace kesto::joblist {
class JobList;
}

namespace kesto::ui {

// The one-line editor laid over a job's "Destination" cell. What is typed shows in the cell at once;
// when the editor loses the focus, for whatever reason, the name is completed, checked against the
// destination folder and becomes the job's output path. There is no way to abandon an edit.
class OutputNameEditor : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kRewriteQuestion = QT_TRANSLATE_NOOP("OutputNameEditor", "File exists,rewrite?");
    static constexpr const char* kNoRoomRefusal =
        QT_TRANSLATE_NOOP("OutputNameEditor", "The output file name does not fit in the destination folder.");
    static constexpr const char* kBusyRefusal = QT_TRANSLATE_NOOP(
        "OutputNameEditor", "The file is being converted; its output name can be changed when the conversion is over.");

    // folderBox is the destination box (its text is the folder at the end of the edit); focusAfter
    // takes the focus when an edit ends.
    OutputNameEditor(QLineEdit* editor, QTableView* view, joblist::JobList& jobs, QLineEdit* folderBox,
                     QWidget* focusAfter, QWidget* mainWindow);

    // Asks "File exists,rewrite?"; by default a Yes/No question placed at the main window.
    std::function<QMessageBox::StandardButton(const QString& text)> ask;

    // Edits the output name of the job at row; cellLeft is the "Destination" cell's left edge in
    // the list view's viewport.
    void beginNameEdit(int row, int cellLeft);
    // Completes and checks the typed name; the editor's exit.
    void endNameEdit();
    // Hides the editor; an edit still running is ended first.
    void hideEditor();
    // A click on button ends a running edit before the button's command runs, as a click
    // elsewhere does (buttons that take no focus would leave the edit running).
    void endEditBeforeClicks(QAbstractButton* button);

    bool isEditing() const { return m_editing; }
    int editedRow() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void copyIntoCell(const QString& text);
    void keepFormerName(int row);
    void enterPressed();

    QLineEdit* m_editor;
    QTableView* m_view;
    joblist::JobList& m_jobs;
    QLineEdit* m_folderBox;
    QWidget* m_focusAfter;
    QWidget* m_mainWindow;
    QPersistentModelIndex m_row;  // follows the job when rows move or go
    bool m_editing = false;
    QString m_formerName;  // the cell's name when the edit began
    QSet<QObject*> m_buttons;
};

}  // namespace kesto::ui
