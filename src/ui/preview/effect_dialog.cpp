// SPDX-License-Identifier: GPL-3.0-or-later
#include "preview/effect_dialog.h"

#include "preview/volume_label.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace kesto::ui {

namespace {

// Builds the dialog at fixed pixel positions and keeps its two settings, the volume and the
// loudness, in the widgets themselves. A move of the slider runs through TrackBar1Change, which
// shows the value label, and the event filter hides that label when the slider loses the focus. A
// choice in the loudness box runs through loudnessChosen, which turns the slider on or off and
// shows or hides the value box. A caller fills the dialog with the setters and reads it back with
// volume and loudness.
constexpr int kSliderLeft = 6;
constexpr int kVsizeTop = 64;
// The same width as in the QSize given to SkinnedDialog; the two have to change together.
constexpr int kBoxWidth = 413;

// The loudness choices and their targets in LUFS; the last one takes the value box's.
struct LoudnessPreset {
    // Kept untranslated here and translated when the box is filled.
    const char* text;
    // setLoudness compares with this exactly, so a value even slightly off a preset is shown as
    // Custom.
    double lufs;
};
constexpr LoudnessPreset kLoudnessPresets[] = {
    {QT_TRANSLATE_NOOP("EffectDialog", "Podcast -16 LUFS"), -16},
    {QT_TRANSLATE_NOOP("EffectDialog", "Streaming -14 LUFS"), -14},
    {QT_TRANSLATE_NOOP("EffectDialog", "ReplayGain -18 LUFS"), -18},
    {QT_TRANSLATE_NOOP("EffectDialog", "Broadcast -23 LUFS (EBU R128)"), -23}};
constexpr int kOffItem = 0;
// Off is item 0, the four presets are items 1 to 4 and Custom is item 5. The constructor has to
// add the items in this order, because the index alone tells them apart.
constexpr int kCustomItem = 1 + static_cast<int>(std::size(kLoudnessPresets));

}  // namespace

EffectDialog::EffectDialog(QWidget* parent)
    : SkinnedDialog(QCoreApplication::translate("EffectDialog", "Effect"), QSize(413, 176), parent)
{
    setObjectName(QStringLiteral("TEffectFrm"));
    QWidget* body = this->body();

    m_groupBox2 = new QGroupBox(QCoreApplication::translate("EffectDialog", "Volume"), body);
    m_groupBox2->setObjectName(QStringLiteral("GroupBox2"));
    // A titled rule rather than a frame: the floating value may pass the slider's right end.
    m_groupBox2->setGeometry(0, 34, kBoxWidth, 98);
    // The selector names GroupBox2, so the rule is lost if the object name above changes without
    // it.
    m_groupBox2->setStyleSheet(QStringLiteral("QGroupBox#GroupBox2 { border: none; border-top: 1px solid #2b3246; "
                                              "border-radius: 0; margin: 9px 8px 0 8px; }"));

    // The scale, each mark centred over its value.
    const struct {
        const char* name;
        const char* text;
        int value;
    } marks[] = {{"Label14", "0%", 0},     {"Label15", "100%", 100}, {"Label16", "200%", 200},
                 {"Label1", "300%", 300},  {"Label2", "400%", 400}};
    for (const auto& mark : marks) {
        auto* label = new QLabel(QString::fromLatin1(mark.text), m_groupBox2);
        label->setObjectName(QString::fromLatin1(mark.name));
        // The scale leaves 6 pixels free at each end of the 400 pixel slider: 100 % gives 12 + 100
        // * 388 / 400 = 109. Multiplying before dividing matters, as the integer division would
        // otherwise give 0 for every mark below 400.
        const int centre = kSliderLeft + 6 + mark.value * (400 - 12) / 400;
        // Keeps the 40 pixel label within the box's 8 pixel margins: 0 % would start at -8 and is
        // put at 8, 400 % would start at 380 and is put at 365. These two are therefore aligned to
        // their outer side, which brings the text back towards its mark.
        const int left = std::clamp(centre - 20, 8, kBoxWidth - 8 - 40);
        label->setGeometry(left, 20, 40, 16);
        label->setAlignment(mark.value == 0     ? Qt::AlignLeft | Qt::AlignVCenter
                            : mark.value == 400 ? Qt::AlignRight | Qt::AlignVCenter
                                                : Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("color: #7d869b; font-size: 11px;"));
    }

    m_trackBar = new QSlider(Qt::Horizontal, m_groupBox2);
    m_trackBar->setObjectName(QStringLiteral("TrackBar1"));
    m_trackBar->setGeometry(kSliderLeft, 40, 400, 20);
    m_trackBar->setRange(0, 400);
    m_trackBar->setTickPosition(QSlider::NoTicks);
    // Set before valueChanged is connected, so the value label stays hidden at first.
    m_trackBar->setValue(100);
    m_trackBar->installEventFilter(this);

    m_vsize = new QLabel(QStringLiteral("100"), m_groupBox2);
    m_vsize->setObjectName(QStringLiteral("vsize"));
    m_vsize->setGeometry(0, kVsizeTop, 24, 17);
    m_vsize->setAlignment(Qt::AlignCenter);
    m_vsize->setStyleSheet(QStringLiteral("color: white; background: #e85a4f; border-radius: 4px; "
                                          "font-size: 11px; font-weight: bold;"));
    m_vsize->hide();

    connect(m_trackBar, &QSlider::valueChanged, this, &EffectDialog::TrackBar1Change);

    // Beside the volume, on the line of its title: a loudness instead of it.
    auto* loudnessLabel = new QLabel(QCoreApplication::translate("EffectDialog", "Loudness"), body);
    loudnessLabel->setObjectName(QStringLiteral("LoudnessLabel"));
    loudnessLabel->setGeometry(150, 33, 60, 20);
    loudnessLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_loudnessBox = new QComboBox(body);
    m_loudnessBox->setObjectName(QStringLiteral("LoudnessBox"));
    m_loudnessBox->setGeometry(216, 33, 189, 20);
    m_loudnessBox->addItem(QCoreApplication::translate("EffectDialog", "Off"));
    for (const LoudnessPreset& preset : kLoudnessPresets)
        m_loudnessBox->addItem(QCoreApplication::translate("EffectDialog", preset.text));
    m_loudnessBox->addItem(QCoreApplication::translate("EffectDialog", "Custom"));
    m_loudnessValue = new QDoubleSpinBox(body);
    m_loudnessValue->setObjectName(QStringLiteral("LoudnessValue"));
    m_loudnessValue->setGeometry(108, 138, 104, 28);
    m_loudnessValue->setRange(-70.0, -5.0);
    m_loudnessValue->setDecimals(1);
    m_loudnessValue->setSingleStep(0.5);
    m_loudnessValue->setSuffix(QStringLiteral(" LUFS"));
    m_loudnessValue->setValue(-16.0);
    m_loudnessValue->hide();
    // Connected only after the items are in and the value box exists: the first addItem changes
    // the current index, and loudnessChosen would then use a null m_loudnessValue.
    connect(m_loudnessBox, &QComboBox::currentIndexChanged, this, &EffectDialog::loudnessChosen);

    m_resetBtn = new QPushButton(QCoreApplication::translate("EffectDialog", "Reset"), body);
    m_resetBtn->setObjectName(QStringLiteral("suiButton4"));
    m_resetBtn->setGeometry(12, 138, 88, 28);
    // Neither Reset nor Cancel becomes the default button by taking the focus, so Enter still
    // means OK there.
    m_resetBtn->setAutoDefault(false);
    connect(m_resetBtn, &QPushButton::clicked, this, &EffectDialog::suiButton4Click);

    m_okBtn = new QPushButton(QCoreApplication::translate("EffectDialog", "OK"), body);
    m_okBtn->setObjectName(QStringLiteral("okBtn"));
    m_okBtn->setGeometry(219, 138, 88, 28);
    m_okBtn->setDefault(true);
    connect(m_okBtn, &QPushButton::clicked, this, &QDialog::accept);

    m_cancelBtn = new QPushButton(QCoreApplication::translate("EffectDialog", "Cancel"), body);
    m_cancelBtn->setObjectName(QStringLiteral("suiButton3"));
    m_cancelBtn->setGeometry(313, 138, 88, 28);
    m_cancelBtn->setAutoDefault(false);
    connect(m_cancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// The slider limits the value to its range, so 500 becomes 400. A value that differs from the
// present one also brings up the value label, through TrackBar1Change.
void EffectDialog::setVolume(int percent)
{
    m_trackBar->setValue(percent);
}

// Gives the slider's value even while a loudness is chosen and the slider is disabled; loudness()
// tells which of the two applies.
int EffectDialog::volume() const
{
    return m_trackBar->value();
}

void EffectDialog::setLoudness(std::optional<double> lufs)
{
    // Any value counts as Custom until a preset matches: -14 ends as item 2, -20 stays item 5.
    // Without a value the loop does not run and the item stays Off.
    int item = lufs ? kCustomItem : kOffItem;
    for (int index = 0; lufs && index < static_cast<int>(std::size(kLoudnessPresets)); ++index) {
        if (*lufs == kLoudnessPresets[index].lufs)
            item = 1 + index;
    }
    // Custom is reached only with a value, so lufs may be read here. The box limits it to -70 to
    // -5 and rounds it to one decimal, and loudness() returns that result.
    if (item == kCustomItem)
        m_loudnessValue->setValue(*lufs);
    m_loudnessBox->setCurrentIndex(item);
    // setCurrentIndex signals only a change of index; this call sets the slider and the value box
    // also when the item was already the current one.
    loudnessChosen(item);
}

std::optional<double> EffectDialog::loudness() const
{
    const int item = m_loudnessBox->currentIndex();
    if (item == kOffItem)
        return std::nullopt;
    if (item == kCustomItem)
        return m_loudnessValue->value();
    // Items 1 to 4 are presets 0 to 3, so item 3 gives -18.
    return kLoudnessPresets[item - 1].lufs;
}

void EffectDialog::loudnessChosen(int index)
{
    // The volume and a loudness exclude each other: one gain brings the file to the loudness.
    m_trackBar->setEnabled(index == kOffItem);
    m_loudnessValue->setVisible(index == kCustomItem);
}

void EffectDialog::suiButton4Click()
{
    m_trackBar->setValue(100);
}

void EffectDialog::TrackBar1Change(int position)
{
    // The label lies below the slider at a fixed height; only its left edge follows the position.
    m_vsize->setText(QString::number(position));
    m_vsize->move(preview::volumeLabelLeft(position), kVsizeTop);
    m_vsize->show();
}

bool EffectDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_trackBar && event->type() == QEvent::FocusOut)
        m_vsize->hide();
    // The event is passed on, not swallowed, so the slider still handles its own loss of focus.
    return SkinnedDialog::eventFilter(watched, event);
}

}  // namespace kesto::ui
