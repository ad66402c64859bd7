// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QPlainTextEdit;

namespace kesto::ui {

class PictureButton;

// What the tools print, collected for the user. Created hidden at start and kept to the end; its
// text is never cleared, limited or saved.
class LogWindow : public QWidget {
    Q_OBJECT
public:
    explicit LogWindow(QWidget* parent = nullptr);

    // Joins text directly to the end of the log. A carriage return and line feed together, and
    // every carriage return or line feed standing alone, are one line break each. With
    // moveCaretToEnd the caret goes to the end with nothing selected and the newest line shows;
    // otherwise the caret and the view stay where they are.
    void appendToLog(const QString& text, bool moveCaretToEnd);

    QPlainTextEdit* memo() const { return m_memo; }
    PictureButton* closeButton() const { return m_closeButton; }

public Q_SLOTS:
    // Shows the window when it is hidden, hides it when it shows.
    void toggleLog();

protected:
    // Text added while the window was hidden was never laid out: a caret that was put at the end
    // comes into view now.
    void showEvent(QShowEvent* event) override;

private:
    QPlainTextEdit* m_memo;
    PictureButton* m_closeButton;
};

}  // namespace kesto::ui
