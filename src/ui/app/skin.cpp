// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/skin.h"

#include <QGuiApplication>
#include <QPixmapCache>

// Resources of a static library must be registered by name, at global scope.
static void registerSkinResources()
{
    // The macro declares the resource's init function in the scope where it is used. Inside
    // kesto::ui::skin it would name a function that does not exist, and linking would fail. The
    // call also makes the linker keep the resource data, which it may otherwise drop from a static
    // library.
    Q_INIT_RESOURCE(skin);
}

namespace kesto::ui::skin {

// Gives the skin picture of that name, passed without folder or extension. Pictures come from Qt's
// global pixmap cache and are read from the resources only on a miss, so one that the cache has
// dropped is simply loaded again. A name that matches no resource gives a null pixmap, not an
// error.
QPixmap picture(const QString& name)
{
    // The comma expression runs the registration once, on the first call, before the first
    // ":/skin/" path is opened below.
    static const bool registered = (registerSkinResources(), true);
    Q_UNUSED(registered);
    // Every picture is also drawn at twice the size: on a screen at more than 1x that one is used, at
    // the same size in the window's coordinates.
    const bool doubled = qGuiApp != nullptr && qGuiApp->devicePixelRatio() > 1.0;
    const QString path = QStringLiteral(":/skin/") + name + (doubled ? QStringLiteral("@2x.png") : QStringLiteral(".png"));
    QPixmap result;
    if (!QPixmapCache::find(path, &result)) {
        if (result.load(path)) {
            // Without the ratio a doubled picture would be laid out at twice its size: 44 pixels
            // at ratio 2.0 take up 22 units, as the ordinary 22 pixel picture does.
            result.setDevicePixelRatio(doubled ? 2.0 : 1.0);
        } else if (doubled) {
            // The ordinary picture stands in for a missing doubled one. Its ratio stays at 1.0, so
            // it keeps the right size and is only less sharp.
            result.load(QStringLiteral(":/skin/") + name + QStringLiteral(".png"));
        }
        QPixmapCache::insert(path, result);
    }
    // Pixmaps are implicitly shared: the copy is cheap, and a caller that paints on it detaches
    // its own and leaves the cached one as it was.
    return result;
}

// Colours for whatever the style sheet leaves to the style. Several values are repeated there as
// hex text, such as base (#151922), window (#1d2230) and highlight (#e85a4f), so a change of
// colour has to be made in both functions.
QPalette palette()
{
    QPalette result;
    const QColor window(0x1d, 0x22, 0x30);
    const QColor base(0x15, 0x19, 0x22);
    const QColor text(0xe8, 0xec, 0xf4);
    const QColor muted(0x5a, 0x62, 0x78);
    const QColor highlight(0xe8, 0x5a, 0x4f);
    // setColor without a group writes the Active, Inactive and Disabled groups alike.
    result.setColor(QPalette::Window, window);
    result.setColor(QPalette::WindowText, text);
    result.setColor(QPalette::Base, base);
    result.setColor(QPalette::AlternateBase, QColor(0x1a, 0x1e, 0x29));
    result.setColor(QPalette::Text, text);
    result.setColor(QPalette::Button, QColor(0x26, 0x2c, 0x3c));
    result.setColor(QPalette::ButtonText, text);
    result.setColor(QPalette::BrightText, Qt::white);
    result.setColor(QPalette::ToolTipBase, QColor(0x26, 0x2c, 0x3c));
    result.setColor(QPalette::ToolTipText, text);
    result.setColor(QPalette::PlaceholderText, muted);
    result.setColor(QPalette::Link, QColor(0x5a, 0xa9, 0xff));
    // The shades for bevels and frames. Light and Mid are also the border colours #3a4258 and
    // #2b3246 of the style sheet.
    result.setColor(QPalette::Light, QColor(0x3a, 0x42, 0x58));
    result.setColor(QPalette::Midlight, QColor(0x30, 0x37, 0x4b));
    result.setColor(QPalette::Mid, QColor(0x2b, 0x32, 0x46));
    result.setColor(QPalette::Dark, QColor(0x12, 0x15, 0x1c));
    result.setColor(QPalette::Shadow, Qt::black);
    // The list keeps its selection visible when it loses the focus.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        result.setColor(group, QPalette::Highlight, highlight);
        result.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    // These must come after the calls without a group, which would overwrite the muted colours
    // with the ordinary ones.
    result.setColor(QPalette::Disabled, QPalette::WindowText, muted);
    result.setColor(QPalette::Disabled, QPalette::Text, muted);
    result.setColor(QPalette::Disabled, QPalette::ButtonText, muted);
    result.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0x3a, 0x42, 0x58));
    return result;
}

// The sheet finds single controls by object name (#appLabel, #listview), so renaming a control
// silently drops its rules. A rule with a name outranks one with only a type and a state:
// QLabel#addLabel beats QLabel:disabled, which is why the tool bar labels that can be dimmed have
// their own :disabled rule. The combo box arrow is read from the ":/skin/" resources that
// picture() registers.
QString styleSheet()
{
    // In this raw string a closing parenthesis directly followed by a double quote would end the
    // text early. Some sizes depend on each other. The slider handle is 12 + 2 * 1 = 14 pixels
    // high with its border, which the -5 margins allow around the 4 pixel groove (4 + 2 * 5 = 14),
    // and the radius of 7 makes it a circle. The combo box's right padding equals the 22 pixel
    // drop-down, so text stays clear of the arrow. The progress chunk's radius of 6 is the bar's 7
    // less its 1 pixel border.
    return QStringLiteral(R"(
* { font-family: "DejaVu Sans"; font-size: 12px; }
QToolTip { background: #262c3c; color: #e8ecf4; border: 1px solid #3a4258; padding: 3px 6px; }

QLabel { color: #c3cad9; background: transparent; }
QLabel:disabled { color: #5a6278; }
QLabel#appLabel { color: #eef1f7; font-size: 13px; font-weight: bold; }
QLabel#videoNamelabel { color: #e8ecf4; font-weight: bold; }
QLabel#pretimeLabel, QLabel#moveEdit { color: #a3abbd; font-family: "DejaVu Sans Mono"; font-size: 12px; }
QLabel#progressEdit { color: #8a93a8; font-style: italic; }
QLabel#probeStatus { color: #dfe4ef; background: #151922; border-radius: 6px; padding-left: 10px; }
QLabel#Label10, QLabel#Label2, QLabel#Label13 { color: #a3abbd; }
QLabel#Label14 { color: #a3abbd; font-size: 11px; }
QLabel#addLabel, QLabel#trimLabel, QLabel#effectLabel, QLabel#aboutLabel, QLabel#helpLabel {
    color: #d9dee9; font-size: 11px;
}
QLabel#addLabel:disabled, QLabel#trimLabel:disabled, QLabel#effectLabel:disabled { color: #4f566b; }

QCheckBox { color: #a3abbd; background: transparent; spacing: 6px; }
QCheckBox:focus { color: #e8ecf4; }
QCheckBox::indicator {
    width: 12px; height: 12px; border: 1px solid #4a5470; border-radius: 3px; background: #151922;
}
QCheckBox::indicator:hover { border-color: #ff7a45; }
QCheckBox::indicator:checked { background: #e85a4f; border-color: #ff7a45; }

QPushButton {
    background: #262c3c; color: #dfe4ef; border: 1px solid #363f56; border-radius: 6px; padding: 0 10px;
}
QPushButton:hover { background: #2f3649; border-color: #4a5470; }
QPushButton:pressed { background: #1c202b; }
QPushButton:disabled { background: #1f2330; color: #50576b; border-color: #2a3042; }
QPushButton:focus { border-color: #ff7a45; }
QPushButton#mUpBtn, QPushButton#mDownBtn, QPushButton#delBtn, QPushButton#clearBtn {
    text-align: left; padding-left: 9px;
}

QLineEdit, QComboBox {
    background: #151922; color: #e8ecf4; border: 1px solid #343c52; border-radius: 6px;
    padding: 0 8px; selection-background-color: #e85a4f; selection-color: white;
}
QLineEdit:hover, QComboBox:hover { border-color: #4a5470; }
QLineEdit:focus, QComboBox:focus, QComboBox:on { border-color: #ff7a45; }
QComboBox { combobox-popup: 0; padding-right: 22px; }
QComboBox::drop-down { border: none; width: 22px; subcontrol-origin: padding; subcontrol-position: center right; }
QComboBox::down-arrow { image: url(:/skin/arrow.png); width: 12px; height: 12px; }
QComboBox QAbstractItemView {
    background: #1d2230; color: #e8ecf4; border: 1px solid #3a4258; outline: 0; padding: 2px;
    selection-background-color: #e85a4f; selection-color: white;
}

QTableView#listview {
    background: #151922; alternate-background-color: #181c26; color: #dfe4ef;
    gridline-color: #262c3b; border: 1px solid #2b3246; border-radius: 9px;
    selection-background-color: #b9443d; selection-color: white;
}
QTableView#listview:focus { border-color: #ff7a45; }
QHeaderView { background: transparent; }
QHeaderView::section {
    background: #1f2432; color: #9aa3b8; border: none; border-right: 1px solid #2b3246;
    border-bottom: 1px solid #2b3246; padding: 4px 6px; font-weight: bold;
}
QTableCornerButton::section { background: #1f2432; border: none; }

QScrollBar:vertical { background: transparent; width: 11px; margin: 2px; }
QScrollBar:horizontal { background: transparent; height: 11px; margin: 2px; }
QScrollBar::handle { background: #353d53; border-radius: 3px; }
QScrollBar::handle:hover { background: #4a5470; }
QScrollBar::handle:vertical { min-height: 24px; }
QScrollBar::handle:horizontal { min-width: 24px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }

QProgressBar {
    background: #151922; border: 1px solid #2b3246; border-radius: 7px; color: white;
    text-align: center; font-weight: bold;
}
QProgressBar::chunk {
    border-radius: 6px;
    background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #ff8a3d, stop:1 #ff3d77);
}

QSlider::groove:horizontal { height: 4px; background: #2b3246; border-radius: 2px; }
QSlider::sub-page:horizontal {
    height: 4px; border-radius: 2px;
    background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #ff8a3d, stop:1 #ff3d77);
}
QSlider::sub-page:horizontal:disabled { background: #2b3246; }
QSlider::handle:horizontal {
    width: 12px; height: 12px; margin: -5px 0; border-radius: 7px;
    background: #f4f6fa; border: 1px solid #ff6a4d;
}
QSlider:focus { border: 1px solid #ff7a45; border-radius: 4px; }
QSlider::handle:horizontal:disabled { background: #3a4258; border-color: #3a4258; }

QPlainTextEdit#Memo1 {
    background: #0f1218; color: #b9c3d6; border: none; font-family: "DejaVu Sans Mono"; font-size: 11px;
    selection-background-color: #b9443d; selection-color: white;
}
QLabel#logTitle { color: #eef1f7; font-weight: bold; }

QMessageBox { background: #1d2230; border: 1px solid #3a4258; }
QDialogButtonBox { dialogbuttonbox-buttons-have-icons: 0; }
QMessageBox QLabel { color: #e8ecf4; }
QMessageBox QPushButton { min-width: 72px; min-height: 24px; }
QDialog { background: #1d2230; }
)");
}

}  // namespace kesto::ui::skin
