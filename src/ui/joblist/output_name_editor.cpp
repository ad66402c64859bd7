// SPDX-License-Identifier: GPL-3.0-or-later
#include "joblist/output_name_editor.h"

#include "app/message_boxes.h"
#include "joblist/job_list.h"
#include "joblist/output_name_rules.h"
#include "profiles/output_paths.h"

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
    ask = [this](const QString& text) { return askQuestion(m_mainWindow, text); };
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

    m_editor->setText(m_jobs.job(row).destination);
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
    const QString folder = m_folderBox->text();
    QString name = completedOutputName(m_editor->text(), job.caption, extension);
    while (isTaken(profiles::composeOutputPath(folder, name))) {
        if (ask(QString::fromLatin1(kRewriteQuestion)) == QMessageBox::Yes) {
            // A file that cannot be deleted stays; the conversion then picks a free name itself.
            QFile::remove(profiles::composeOutputPath(folder, name));
            break;
        }
        name = nextFreeNameCandidate(name, extension);
        QThread::msleep(10);
    }
    if (!m_row.isValid())
        return;
    const int finalRow = m_row.row();
    const QSignalBlocker quiet(m_editor);
    m_editor->setText(name);
    m_jobs.setDestination(finalRow, name);
    m_jobs.record(finalRow).setOutputPath(profiles::composeOutputPath(folder, name));
    m_focusAfter->setFocus(Qt::OtherFocusReason);
}

bool OutputNameEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_editor && event->type() == QEvent::FocusOut && m_editing) {
        // Another window or a popup taking the focus leaves the edit running.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            endNameEdit();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace kesto::ui
