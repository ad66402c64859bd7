// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "preview/skinned_dialog.h"

class QLineEdit;

namespace kesto::ui {

// Asks for the name of a new profile. Lives as long as the main window, so the edit keeps what
// was typed from one use to the next; it starts with one blank.
class SaveAsDialog : public SkinnedDialog {
    Q_OBJECT
public:
    explicit SaveAsDialog(QWidget* parent = nullptr);

    QString typedText() const;
    QLineEdit* edit() const { return m_profileEdit1; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_profileEdit1 = nullptr;
};

// The main window's Save AS dialog, created with its first use.
SaveAsDialog* saveAsDialogOf(QWidget* mainWindow);

}  // namespace kesto::ui
