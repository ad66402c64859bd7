// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>

namespace kesto::ui {

// An "HH:MM:SS" edit in overwrite mode: the character at the caret is always selected, a digit
// replaces it, colons stay, Backspace steps left. It never changes its own text otherwise: Delete,
// cutting, pasting, dropping and the context menu are refused, and whatever change still reaches
// it (an input method, say) is reported like typing, for the change rules to judge.
class TimeEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TimeEdit(QWidget* parent = nullptr);

    // A text the program sets; the caret stays where it was.
    void showText(const QString& text);
    void selectAtCaret();

Q_SIGNALS:
    // The user changed the text to text.
    void userEdited(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    int caret() const;
};

}  // namespace kesto::ui
