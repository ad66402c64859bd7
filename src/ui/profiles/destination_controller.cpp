// SPDX-License-Identifier: GPL-3.0-or-later
#include "profiles/destination_controller.h"

#include "app/main_window.h"
#include "app/message_boxes.h"
#include "joblist/job_list.h"
#include "profiles/destination_folder.h"
#include "profiles/output_paths.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

namespace kesto::ui {

// Ties the destination box and its two buttons to the folder rules in the profiles namespace.
// Typed text passes through up to three stages: a key release may complete it from m_history,
// Enter confirms it and applies it to the target jobs, and losing the focus keeps it or falls
// back. m_remembered is the fallback text these stages share; it is taken when the focus enters
// the box or the mouse is released in it. Key, mouse and focus events arrive through the event
// filter, Enter and the button clicks through signals.
DestinationController::DestinationController(MainWindow& window) : QObject(&window), m_window(window)
{
    // refuseFolder and pathdirEnter speak through these two members, so a replacement assigned
    // after construction takes effect there. The notice in sayKeptWhileConverting does not pass
    // through them.
    ask = [this](const QString& text) { return askQuestion(&m_window, text); };
    showMessage = [this](const QString& text) { showNotice(&m_window, text); };

    const MainWindowControls& c = window.controls();
    c.pathdir->installEventFilter(this);
    c.pathdir->setAcceptDrops(false);  // files are dropped on the list only
    connect(c.pathdir, &QLineEdit::returnPressed, this, &DestinationController::pathdirEnter);
    connect(c.browseBtn, &QAbstractButton::clicked, this, &DestinationController::browseBtnClick);
    connect(c.OpenBtn, &QAbstractButton::clicked, this, &DestinationController::OpenBtnClick);
}

void DestinationController::loadHistory()
{
    // The box must already hold its starting text when this runs, because that text is handed to
    // the loader.
    m_history = profiles::loadDestinationHistory(m_window.paths(), m_window.controls().pathdir->text());
}

void DestinationController::saveHistory()
{
    profiles::saveDestinationHistory(m_history, m_window.paths());
}

void DestinationController::pathdirMouseUp()
{
    // The program keeps its current directory: a relative text is put under the user data
    // directory by name, not through the current directory.
    QLineEdit* box = m_window.controls().pathdir;
    // After the box's own handling of the release, which would otherwise undo the selection.
    QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
    // A click renews the fallback even when the box already had the focus and no FocusIn event
    // came.
    m_remembered = box->text();
}

// Completion hangs on the key's release because the press has by then already changed the box's
// text and caret.
void DestinationController::pathdirKeyUp(int key)
{
    // These keys erase, confirm or move the caret. Completing after Backspace, for instance, could
    // put back the very characters just deleted.
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Delete:
        return;
    default:
        break;
    }
    QLineEdit* box = m_window.controls().pathdir;
    const std::optional<profiles::Completion> completion =
        profiles::completeFromHistory(m_history, box->text(), box->cursorPosition());
    if (!completion)
        return;
    // setText moves the caret to the end and drops the selection, so the selection has to follow
    // it. With selectionStart 5 and selectionLength 4 the call is setSelection(9, -4): characters
    // 5 to 8 are selected and the caret stands at 5.
    box->setText(completion->text);
    // Selected backwards, so the caret stays where the typing was and the next key replaces the rest.
    box->setSelection(completion->selectionStart + completion->selectionLength, -completion->selectionLength);
}

// The text is restored before the folder dialog opens because browseBtnClick reads the box to
// choose its starting folder.
void DestinationController::refuseFolder(const QString& rememberedText)
{
    showMessage(profiles::invalidFolderMessage());
    m_window.controls().pathdir->setText(rememberedText);
    browseBtnClick();
}

// Confirms in one or two steps, each returning a verdict and the text for the box. An Invalid
// verdict from either goes to refuseFolder and ends here, so the last line runs only with an
// accepted folder in the box.
void DestinationController::pathdirEnter()
{
    QLineEdit* box = m_window.controls().pathdir;
    profiles::FolderConfirmation step = profiles::confirmTypedFolder(box->text(), m_remembered, m_window.paths());
    if (step.step == profiles::FolderStep::Invalid) {
        refuseFolder(step.boxText);
        return;
    }
    box->setText(step.boxText);
    if (step.step == profiles::FolderStep::AskCreate) {
        // Any answer but Yes brings back the remembered text, with no folder created and no job
        // changed.
        if (ask(profiles::createFolderQuestion()) != QMessageBox::Yes) {
            box->setText(m_remembered);
            return;
        }
        step = profiles::createTypedFolder(step.boxText, m_remembered);
        if (step.step == profiles::FolderStep::Invalid) {
            refuseFolder(step.boxText);
            return;
        }
        box->setText(step.boxText);
    }
    sayKeptWhileConverting(profiles::applyDestination(box->text(), m_window.jobList()));
}

void DestinationController::pathdirExit()
{
    QLineEdit* box = m_window.controls().pathdir;
    const QString kept = profiles::keepOrRestore(box->text(), m_remembered, m_history);
    // setText would reset the caret and the selection, so it is called only when the text really
    // differs.
    if (kept != box->text())
        box->setText(kept);
}

void DestinationController::browseBtnClick()
{
    QLineEdit* box = m_window.controls().pathdir;
    QFileDialog dialog(&m_window, profiles::browseFolderTitle());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setDirectory(profiles::namesExistingFolder(box->text()) ? box->text() : QDir::homePath());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The call works on a copy of the box's text, which is written back afterwards. Cancelling the
    // dialog returns before this point and leaves box, history and jobs alone.
    QString text = box->text();
    const int kept = profiles::applyBrowsedFolder(QDir::cleanPath(dialog.selectedFiles().constFirst()), text,
                                                  m_history, m_window.jobList());
    box->setText(text);
    sayKeptWhileConverting(kept);
}

void DestinationController::sayKeptWhileConverting(int row)
{
    if (row >= 0)
        showRefusal(&m_window, joblist::keptWhileConvertingNotice(m_window.jobList().job(row).caption));
}

void DestinationController::OpenBtnClick()
{
    const QString folder = m_window.controls().pathdir->text();
    if (profiles::namesExistingFolder(folder))
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void DestinationController::showJobFolder(int row)
{
    // path() drops the file name and ends in a slash only at the root. An output of /a/b.mp3 gives
    // /a, shown as /a/, while /b.mp3 gives /, which must not become //.
    QString folder = QFileInfo(m_window.jobList().record(row).outputPath()).path();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    m_window.controls().pathdir->setText(folder);
}

// Only observes: each case ends in the base filter, which returns false, so the box still handles
// the event itself afterwards.
bool DestinationController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window.controls().pathdir) {
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
            pathdirMouseUp();
            break;
        case QEvent::KeyRelease: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (!key->isAutoRepeat())
                pathdirKeyUp(key->key());
            break;
        }
        case QEvent::FocusIn: {
            // The text the focus came in with is what leaving the box falls back to: focus that
            // only passes through the box leaves it as it was.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // Coming back from another window or a popup is not a new entry. Taking the text then
            // would replace the fallback with a half-typed one.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                m_remembered = m_window.controls().pathdir->text();
            break;
        }
        case QEvent::FocusOut: {
            // Another window or a popup taking the focus is no leaving of the box.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                pathdirExit();
            break;
        }
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace kesto::ui
