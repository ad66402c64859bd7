// SPDX-License-Identifier: GPL-3.0-or-later
#include "preview/time_edit.h"

#include "preview/time_edit_typing.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace kesto::ui {

// Keeps a fixed-length time text by handling key presses itself instead of passing them to
// QLineEdit. Presses move the caret or go through preview::typeTimeKey, and releases of keys and
// mouse buttons select the character at the caret again. Changes by the user leave through
// userEdited; showText is the silent way in, because setText does not emit textEdited.
TimeEdit::TimeEdit(QWidget* parent) : QLineEdit(parent)
{
    setMaxLength(8);
    setAcceptDrops(false);
    setText(QStringLiteral("00:00:00"));
    connect(this, &QLineEdit::textEdited, this, &TimeEdit::userEdited);
}

// QLineEdit puts its cursor at the end of a selection made by setSelection, so with character 3
// selected cursorPosition() is 4 while the caret meant here is 3.
int TimeEdit::caret() const
{
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

void TimeEdit::showText(const QString& text)
{
    if (text == this->text())
        return;
    // Read before setText, which drops the selection and moves the cursor to the end.
    const int at = caret();
    const bool selected = hasSelectedText();
    setText(text);
    setCursorPosition(at);
    if (selected)
        selectAtCaret();
}

void TimeEdit::selectAtCaret()
{
    const auto selection = preview::selectAtCaret(text(), caret());
    if (selection.length > 0)
        setSelection(selection.start, selection.length);
    else
        setCursorPosition(selection.start);
}

void TimeEdit::keyPressEvent(QKeyEvent* event)
{
    const int length = static_cast<int>(text().size());
    // Stays -1 unless a movement key was pressed; 0 is a real target.
    int moveTo = -1;
    switch (event->key()) {
    case Qt::Key_Left:
        moveTo = std::max(caret() - 1, 0);
        break;
    case Qt::Key_Right:
        moveTo = std::min(caret() + 1, length);
        break;
    case Qt::Key_Home:
        moveTo = 0;
        break;
    case Qt::Key_End:
        moveTo = length;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->ignore();  // the dialog's buttons take these
        return;
    default:
        break;
    }
    if (moveTo >= 0) {
        // The move leaves a bare caret; keyReleaseEvent selects the character there.
        deselect();
        setCursorPosition(moveTo);
        event->accept();
        return;
    }

    QChar key;
    if (event->key() == Qt::Key_Backspace)
        key = u'\b';
    else if (event->text().size() == 1 && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        key = event->text().front();
    event->accept();
    if (key.isNull())
        return;  // Delete, shortcuts and the like would shorten or replace the text

    const preview::TimeEditSelection current{caret(), hasSelectedText() ? static_cast<int>(selectedText().size()) : 0};
    const preview::TypedKey typed = preview::typeTimeKey(text(), current, key);
    if (typed.textChanged) {
        // The caret is placed before the signal goes out, because a receiver may call showText,
        // which keeps whatever caret it finds.
        setText(typed.text);
        setCursorPosition(typed.selection.start);
        Q_EMIT userEdited(typed.text);
    } else if (typed.selection.length > 0) {
        setSelection(typed.selection.start, typed.selection.length);
    }
}

void TimeEdit::keyReleaseEvent(QKeyEvent* event)
{
    QLineEdit::keyReleaseEvent(event);
    selectAtCaret();
}

void TimeEdit::mousePressEvent(QMouseEvent* event)
{
    // The middle button would paste the X selection.
    if (event->button() == Qt::LeftButton)
        QLineEdit::mousePressEvent(event);
    else
        event->accept();
    selectAtCaret();
}

// A drag may have selected several characters; selection is worked out afresh from where that one
// starts.
void TimeEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        QLineEdit::mouseReleaseEvent(event);
    else
        event->accept();
    selectAtCaret();
}

void TimeEdit::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
}

}  // namespace kesto::ui
