// SPDX-License-Identifier: GPL-3.0-or-later
#include "joblist/output_name_editor.h"

#include "app/message_boxes.h"
#include "joblist/job_list.h"
#include "joblist/output_name_rules.h"
#include "profiles/output_paths.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QThread>

namespace kesto::ui {

namespace {

bool isTaken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

}  // namespace

OutputNameEditor::OutputNameEditor(QLineEdit* editor, QTableView* view, joblist::JobList& jobs, QLineEdit* folderBox,
                                   QWidget* focusAfter, QWidget* mainWindow)
    : QObject(editor),
      m_editor(editor),
      m_view(view),
      m_jobs(jobs),
      m_folderBox(folderBox),
      m_focusAfter(focusAfter),
      m_mainWindow(mainWindow)
{
    // No is the default: Enter alone never deletes a file.
    ask = [this](const QString& text) {
        return askQuestion(m_mainWindow, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    };
    // Sits flush in the cell rather than looking like the window's rounded edit boxes.
    m_editor->setStyleSheet(QStringLiteral(
        "QLineEdit { border: 1px solid #ff7a45; border-radius: 0; padding: 0 3px; background: #10131a; }"));
    m_editor->installEventFilter(this);
    connect(m_editor, &QLineEdit::textChanged, this, &OutputNameEditor::copyIntoCell);
    connect(m_editor, &QLineEdit::returnPressed, this, &OutputNameEditor::enterPressed);
}

int OutputNameEditor::editedRow() const
{
    return m_row.isValid() ? m_row.row() : -1;
}

void OutputNameEditor::beginNameEdit(int row, int cellLeft)
{
    if (m_editing)
        endNameEdit();
    if (row < 0 || row >= m_jobs.count())
        return;
    m_row = QPersistentModelIndex(m_jobs.index(row, joblist::JobList::DestinationColumn));

    QWidget* viewport = m_view->viewport();
    if (m_editor->parentWidget() != viewport)
        m_editor->setParent(viewport);
    const int width = m_view->horizontalHeader()->sectionSize(joblist::JobList::DestinationColumn);
    const int rowTop = m_view->rowViewportPosition(row);
    const int rowHeight = m_view->rowHeight(row);
    m_editor->setFixedSize(width, rowHeight + 2);
    m_editor->move(cellLeft - 1, rowTop - 1);

    m_formerName = m_jobs.job(row).destination;
    m_editor->setText(m_formerName);
    m_editing = true;
    m_editor->show();
    m_editor->raise();
    m_editor->setFocus(Qt::MouseFocusReason);
}

void OutputNameEditor::copyIntoCell(const QString& text)
{
    if (m_editing && m_row.isValid())
        m_jobs.setDestination(m_row.row(), text);
}

void OutputNameEditor::enterPressed()
{
    if (!m_editing)
        return;
    if (m_row.isValid())
        m_jobs.select(m_row.row());
    // The editor loses the focus to the list, and that ends the edit.
    m_view->setFocus(Qt::OtherFocusReason);
    if (m_editing)
        endNameEdit();
}

void OutputNameEditor::hideEditor()
{
    if (m_editing)
        endNameEdit();
    else
        m_editor->hide();
}

void OutputNameEditor::endNameEdit()
{
    if (!m_editing)
        return;
    m_editing = false;
    m_editor->hide();
    if (!m_row.isValid())
        return;  // the job went while it was being edited
    const int row = m_row.row();

    const joblist::Job& job = m_jobs.job(row);
    const QString extension = job.record.outputExtension();
    const QString ownOutput = job.record.outputPath();
    const QString folder = m_folderBox->text();
    const QString typed = m_editor->text();
    const QString problem = joblist::outputNameProblem(typed);
    if (joblist::isBeingConverted(job.status) && typed != m_formerName) {
        // The converter writes the name it was given; the row must not show another one.
        keepFormerName(row);
        showRefusal(m_mainWindow, QCoreApplication::translate("OutputNameEditor", kBusyRefusal));
        return;
    }
    if (!problem.isEmpty()) {
        keepFormerName(row);
        showRefusal(m_mainWindow, problem);
        return;
    }
    const QString completed = joblist::completedOutputName(typed, job.caption, extension);
    QString name = joblist::outputNameCandidate(folder, completed, extension, 0);
    if (name.isEmpty()) {
        keepFormerName(row);
        showRefusal(m_mainWindow, QCoreApplication::translate("OutputNameEditor", kNoRoomRefusal));
        return;
    }
    // The job's own output is no other file: a name left as it was asks nothing and changes nothing.
    if (profiles::composeOutputPath(folder, name) == ownOutput) {
        keepFormerName(row);
        return;
    }
    // Another job's output or a source is never the file the question offers to delete.
    const QString held = joblist::heldNameProblem(m_jobs, row, profiles::composeOutputPath(folder, name));
    if (!held.isEmpty()) {
        keepFormerName(row);
        showRefusal(m_mainWindow, held);
        return;
    }
    for (int marks = 1;; ++marks) {
        const QString path = profiles::composeOutputPath(folder, name);
        if (path == ownOutput)
            break;
        // A "(new)" name that a job holds is passed over as a taken one, without asking.
        const auto heldNow = [&] { return !joblist::heldNameProblem(m_jobs, m_row.row(), path).isEmpty(); };
        if (!heldNow()) {
            if (!isTaken(path))
                break;
            // The question runs the event loop: a job may have taken the name by the time of a Yes.
            if (ask(QCoreApplication::translate("OutputNameEditor", kRewriteQuestion)) == QMessageBox::Yes
                && m_row.isValid() && !heldNow()) {
                // A file that cannot be deleted stays; the conversion then picks a free name itself.
                QFile::remove(path);
                break;
            }
        }
        const QString next = joblist::outputNameCandidate(folder, completed, extension, marks);
        if (next.isEmpty() || !m_row.isValid()) {
            if (m_row.isValid())
                keepFormerName(m_row.row());
            showRefusal(m_mainWindow, QCoreApplication::translate("OutputNameEditor", kNoRoomRefusal));
            return;
        }
        name = next;
        QThread::msleep(10);
    }
    if (!m_row.isValid())
        return;
    const int finalRow = m_row.row();
    const QSignalBlocker quiet(m_editor);
    m_editor->setText(name);
    // The finished file keeps its old name; the job under its new name is still to be converted.
    m_jobs.setOutputPath(finalRow, profiles::composeOutputPath(folder, name));
    m_focusAfter->setFocus(Qt::OtherFocusReason);
}

void OutputNameEditor::keepFormerName(int row)
{
    const QSignalBlocker quiet(m_editor);
    m_editor->setText(m_formerName);
    m_jobs.setDestination(row, m_formerName);
    m_focusAfter->setFocus(Qt::OtherFocusReason);
}

void OutputNameEditor::endEditBeforeClicks(QAbstractButton* button)
{
    button->installEventFilter(this);
    m_buttons.insert(button);
}

bool OutputNameEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (m_editing && event->type() == QEvent::MouseButtonRelease && m_buttons.contains(watched)) {
        // Before the button sees the release that makes its click, so that its command finds the
        // name edit ended, question and all.
        endNameEdit();
        return false;
    }
    if (watched == m_editor && event->type() == QEvent::FocusOut && m_editing) {
        // Another window or a popup taking the focus leaves the edit running.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            endNameEdit();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace kesto::ui
