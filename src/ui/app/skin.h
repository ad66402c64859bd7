// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPalette>
#include <QPixmap>
#include <QString>

// The program's look: our own pictures (resources/skin, built into the program) and one style
// sheet over Qt's Fusion style.
namespace kesto::ui::skin {

// The picture resources/skin/<name>.png (<name>@2x.png on a screen scaled past 1x, with its device
// pixel ratio set), or a null pixmap.
QPixmap picture(const QString& name);

QPalette palette();
QString styleSheet();

}  // namespace kesto::ui::skin
