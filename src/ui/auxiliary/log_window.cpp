// SPDX-License-Identifier: GPL-3.0-or-later
#include "auxiliary/log_window.h"

#include "app/main_window_layout.h"
#include "app/picture_button.h"
#include "app/picture_panel.h"
#include "app/skin.h"
#include "app/window_drag.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

namespace kesto::ui {

namespace {

// The log's frame: a dark rounded plate with a title strip; drawn here as it has no fixed picture.
QPixmap logBackground()
{
    QPixmap picture(layout::kLogWidth, layout::kLogHeight);
    // Fills the whole plate, so the layers below only need to paint the strip and the edges over
    // it.
    picture.fill(QColor(0x0f, 0x12, 0x18));
    QPainter painter(&picture);
    QLinearGradient title(0, 0, 0, layout::kLogTitleHeight);
    title.setColorAt(0, QColor(0x26, 0x2c, 0x3d));
    title.setColorAt(1, QColor(0x20, 0x25, 0x34));
    painter.fillRect(QRect(0, 0, layout::kLogWidth, layout::kLogTitleHeight), title);
    QLinearGradient accent(0, 0, layout::kLogWidth, 0);
    accent.setColorAt(0, QColor(0xff, 0x8a, 0x3d));
    accent.setColorAt(1, QColor(0xff, 0x3d, 0x77, 0));
    painter.fillRect(QRect(0, 0, layout::kLogWidth, 2), accent);
    // This divider is the last row of the title strip. The memo starts on the next row, so it does
    // not cover the line.
    painter.fillRect(QRect(0, layout::kLogTitleHeight - 1, layout::kLogWidth, 1), QColor(0x2c, 0x33, 0x46));
    painter.setPen(QColor(0x3a, 0x42, 0x58));
    // A one pixel pen draws one pixel past the rectangle's width and height, so both are reduced
    // by 1 to keep the right and bottom edges inside the pixmap.
    painter.drawRect(QRect(0, 0, layout::kLogWidth - 1, layout::kLogHeight - 1));
    return picture;
}

}  // namespace

LogWindow::LogWindow(QWidget* parent) : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("TlogFrm"));
    setWindowTitle(QCoreApplication::translate("LogWindow", "LOG"));
    setFixedSize(layout::kLogWidth, layout::kLogHeight);
    setWindowOpacity(235.0 / 255.0);
    move(700, 182);

    auto* background = new PicturePanel(logBackground(), this);
    background->setObjectName(QStringLiteral("logPanel"));
    background->setGeometry(rect());
    // The drag helper makes itself a child of the panel it watches, so it needs no pointer here
    // and goes with the panel.
    new WindowDrag(background);

    auto* title = new QLabel(QCoreApplication::translate("LogWindow", "LOG"), background);
    title->setObjectName(QStringLiteral("logTitle"));
    // Lets a press on the title reach the panel and keeps the label out of childAt, which
    // WindowDrag asks before dragging. Without it the title text would be a dead spot in the
    // strip.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    title->setGeometry(12, 2, 200, layout::kLogTitleHeight - 3);

    m_closeButton = new PictureButton(background);
    m_closeButton->setObjectName(QStringLiteral("logCloseBtn"));
    m_closeButton->setPicture(skin::picture(QStringLiteral("close")));
    m_closeButton->setPlate(PictureButton::Plate::Danger);
    m_closeButton->setGeometry(layout::kLogWidth - 28, 3, 24, 24);
    // Closing only hides the window, so the text stays and further output can still be added.
    connect(m_closeButton, &PictureButton::clicked, this, &QWidget::hide);

    m_memo = new QPlainTextEdit(background);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    // Inset by one pixel at the left, right and bottom, so that the frame drawn in the background
    // stays visible.
    m_memo->setGeometry(1, layout::kLogTitleHeight, layout::kLogWidth - 2, layout::kLogHeight - layout::kLogTitleHeight - 1);
    m_memo->setReadOnly(true);
    m_memo->setUndoRedoEnabled(false);  // the log only grows; an undo history would double its memory
    // Lines wrap at the window's width, long paths anywhere, so the end of a line (the reason a
    // tool gives after the file's name) is in view without scrolling sideways.
    m_memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_memo->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // This leaves the caret at the start, so the log shows its top until a call asks for the caret
    // to go to the end.
    m_memo->setPlainText(QCoreApplication::translate("LogWindow", "You are welcome!"));
}

void LogWindow::appendToLog(const QString& text, bool moveCaretToEnd)
{
    if (!text.isEmpty()) {
        QString lines = text;
        // The pair has to go first: replacing single carriage returns before it would turn each
        // pair into two line breaks. "a\r\nb\rc" becomes "a\nb\nc".
        lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        lines.replace(u'\r', u'\n');

        // Plain numbers: a copied QTextCursor would follow the insertion like the caret itself.
        const int caretAnchor = m_memo->textCursor().anchor();
        const int caretPosition = m_memo->textCursor().position();
        const int vertical = m_memo->verticalScrollBar()->value();
        const int horizontal = m_memo->horizontalScrollBar()->value();

        // A cursor of its own does the insertion, so text the user has selected is not replaced
        // and the read-only setting does not stand in the way.
        QTextCursor end(m_memo->document());
        end.movePosition(QTextCursor::End);
        end.insertText(lines);

        if (!moveCaretToEnd) {
            // A caret at the very end would have been pushed along by the insertion.
            const QTextCursor moved = m_memo->textCursor();
            // With only the 16 characters of the greeting and the caret at 16, adding 4 characters
            // moves the caret to 20, and it is put back to 16.
            if (moved.position() != caretPosition || moved.anchor() != caretAnchor) {
                QTextCursor restored(m_memo->document());
                // The anchor is set first and the position then drawn away from it, which keeps a
                // selection's direction, so extending it by keyboard goes on from the same end.
                restored.setPosition(caretAnchor);
                restored.setPosition(caretPosition, QTextCursor::KeepAnchor);
                m_memo->setTextCursor(restored);
            }
            // The scroll bars come last, because setting the caret can itself scroll the view.
            m_memo->verticalScrollBar()->setValue(vertical);
            m_memo->horizontalScrollBar()->setValue(horizontal);
        }
    }
    // Outside the check for empty text on purpose of use: a call with no text and moveCaretToEnd
    // set still brings the caret to the end.
    if (moveCaretToEnd) {
        QTextCursor end(m_memo->document());
        end.movePosition(QTextCursor::End);
        m_memo->setTextCursor(end);
        m_memo->ensureCursorVisible();
    }
}

void LogWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A caret elsewhere was left there by the user or by the start text, so the view is not moved
    // for it.
    if (m_memo->textCursor().atEnd())
        m_memo->ensureCursorVisible();
}

void LogWindow::toggleLog()
{
    if (isVisible()) {
        hide();
    } else {
        show();
        raise();
    }
}

}  // namespace kesto::ui
