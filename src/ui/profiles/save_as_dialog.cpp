// SPDX-License-Identifier: GPL-3.0-or-later
#include "profiles/save_as_dialog.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kesto::ui {

// Builds a small dialog around one line edit and hands out a single instance per main window. OK
// and Cancel only end it as accepted or rejected; acting on typedText() is left to the caller.
// Each showing focuses the edit and selects its text, so typing replaces what the last use left
// there.
SaveAsDialog::SaveAsDialog(QWidget* parent)
    : SkinnedDialog(QCoreApplication::translate("SaveAsDialog", "Save AS"), QSize(330, 156), parent)
{
    // saveAsDialogOf finds the dialog by this name. Were the two to differ, each call would create
    // another dialog.
    setObjectName(QStringLiteral("TsaveasFrm"));
    QWidget* area = body();

    auto* label = new QLabel(QCoreApplication::translate("SaveAsDialog", "Please name this new profile:"), area);
    label->setObjectName(QStringLiteral("Label1"));
    label->setGeometry(20, 42, 290, 20);

    m_profileEdit1 = new QLineEdit(QStringLiteral(" "), area);
    m_profileEdit1->setObjectName(QStringLiteral("profileEdit1"));
    m_profileEdit1->setGeometry(20, 68, 290, 28);

    auto* ok = new QPushButton(QCoreApplication::translate("SaveAsDialog", "OK"), area);
    ok->setObjectName(QStringLiteral("okBtn"));
    ok->setGeometry(130, 112, 86, 28);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* cancel = new QPushButton(QCoreApplication::translate("SaveAsDialog", "Cancel"), area);
    cancel->setObjectName(QStringLiteral("cancelBtn"));
    cancel->setGeometry(224, 112, 86, 28);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString SaveAsDialog::typedText() const
{
    return m_profileEdit1->text();
}

void SaveAsDialog::showEvent(QShowEvent* event)
{
    SkinnedDialog::showEvent(event);
    m_profileEdit1->setFocus();
    m_profileEdit1->selectAll();
}

SaveAsDialog* saveAsDialogOf(QWidget* mainWindow)
{
    // A new dialog gets mainWindow as its parent, which both owns it and makes it findable here
    // next time.
    auto* dialog = mainWindow->findChild<SaveAsDialog*>(QStringLiteral("TsaveasFrm"), Qt::FindDirectChildrenOnly);
    return dialog != nullptr ? dialog : new SaveAsDialog(mainWindow);
}

}  // namespace kesto::ui
