// SPDX-License-Identifier: GPL-3.0-or-later
#include "preview/trim_dialog.h"

#include "app/picture_button.h"
#include "app/picture_panel.h"
#include "app/skin.h"
#include "app/time_text.h"
#include "preview/playback_clock.h"
#include "preview/span_slider.h"
#include "preview/time_edit.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace kesto::ui {

namespace {

using Edit = preview::TrimSpanEditor::Edit;

// Round buttons like the main window's Stop, with a bracket that opens or closes the span.
QPixmap pointPicture(bool start)
{
    QPixmap picture(30, 30);
    // A new pixmap's contents are undefined, so the corners outside the circle have to be cleared
    // explicitly.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x3b, 0x44, 0x5c), 1));
    painter.setBrush(QColor(0x26, 0x2c, 0x3c));
    // The half-pixel inset centres the one-pixel pen on pixel rows, so the ring stays inside the
    // 30 x 30 picture and isn't cut off at the edges.
    painter.drawEllipse(QRectF(0.5, 0.5, 29, 29));

    QPen bracket(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(bracket);
    painter.setBrush(Qt::NoBrush);
    // The two pictures mirror each other about x = 15: edge 10 becomes 20, lip 13 becomes 17. The
    // arrow below follows the same rule and points at its bracket. Change one side of a pair and
    // the other has to follow.
    const qreal edge = start ? 10 : 20;
    const qreal lip = start ? 13 : 17;
    QPainterPath path;
    path.moveTo(lip, 9);
    path.lineTo(edge, 9);
    path.lineTo(edge, 21);
    path.lineTo(lip, 21);
    painter.drawPath(path);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xff, 0x7a, 0x45));
    QPainterPath arrow;
    const qreal tip = start ? 13.5 : 16.5;
    const qreal back = start ? 20 : 10;
    arrow.moveTo(tip, 15);
    arrow.lineTo(back, 11);
    arrow.lineTo(back, 19);
    arrow.closeSubpath();
    painter.drawPath(arrow);
    return picture;
}

QLabel* fieldLabel(const QString& text, const QRect& geometry, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(geometry);
    return label;
}

}  // namespace

// Sets up the clock and the controls once; setJob then loads each job into the same dialog. m_span
// holds the span being edited and the widgets only mirror it through showSpan, while m_trimElapsed
// counts the playback seconds that trimTick compares with the seek bar.
TrimDialog::TrimDialog(const QString& programFolder, QWidget* parent)
    : SkinnedDialog(QCoreApplication::translate("TrimDialog", "Trim"), QSize(445, 369), parent), m_player(programFolder)
{
    setObjectName(QStringLiteral("TtrimFrm"));
    m_tick.setInterval(kTickMs);
    connect(&m_tick, &QTimer::timeout, this, &TrimDialog::trimTick);
    buildControls();
}

TrimDialog::~TrimDialog() = default;

void TrimDialog::buildControls()
{
    QWidget* body = this->body();

    QPixmap panel = skin::picture(QStringLiteral("playpanel"));
    const qreal ratio = panel.devicePixelRatio();
    // Scaled in device pixels, then given its ratio again so that it is laid out at 259 x 194. At
    // a ratio of 2 the picture holds 518 x 388 pixels and stays sharp.
    panel = panel.scaled(QSize(259, 194) * ratio);
    panel.setDevicePixelRatio(ratio);
    m_playpanel = new PicturePanel(panel, body);
    m_playpanel->setObjectName(QStringLiteral("playpanel"));
    m_playpanel->setGeometry(12, 42, 259, 194);
    // The player's window is embedded into this panel, which needs a native window for it. This
    // attribute is set first so that making the panel native doesn't turn its parents into native
    // windows as well.
    m_playpanel->setAttribute(Qt::WA_DontCreateNativeAncestors);
    m_playpanel->setAttribute(Qt::WA_NativeWindow);

    m_trackBar = new SpanSlider(body);
    m_trackBar->setObjectName(QStringLiteral("TrackBar1"));
    m_trackBar->setGeometry(2, 242, 278, 20);
    m_trackBar->setPageStep(5);
    m_trackBar->setTickPosition(QSlider::NoTicks);
    // Only the selected span is coloured, not the way to the thumb.
    m_trackBar->setStyleSheet(QStringLiteral("QSlider::sub-page:horizontal { background: #2b3246; }"));
    // The label is created further down. The lambda reads the member only when the signal fires,
    // so nothing may change the bar's value before then.
    connect(m_trackBar, &QSlider::valueChanged, this,
            [this](int position) { m_staticText1->setText(app::secondsToTime(position)); });

    const auto roundButton = [body](const char* name, const QPixmap& picture, const QString& hint, int x) {
        auto* button = new PictureButton(body);
        button->setObjectName(QString::fromLatin1(name));
        button->setPicture(picture);
        button->setPlate(PictureButton::Plate::Round);
        button->setToolTip(hint);
        button->setGeometry(x, 270, 30, 30);
        return button;
    };
    m_playBtn = roundButton("playBtn", skin::picture(QStringLiteral("play")), QStringLiteral("Play"), 12);
    // Shares its place with the Play button; showPlaying keeps exactly one of the two visible.
    m_pauseBtn = roundButton("pauseBtn", skin::picture(QStringLiteral("pause")), QStringLiteral("Pause"), 12);
    m_pauseBtn->hide();
    m_startBtn =
        roundButton("startBtn", pointPicture(true), QCoreApplication::translate("TrimDialog", "Set Start Point"), 56);
    m_endBtn =
        roundButton("endBtn", pointPicture(false), QCoreApplication::translate("TrimDialog", "Set End Poiont"), 92);
    connect(m_playBtn, &QAbstractButton::clicked, this, &TrimDialog::playBtnClick);
    connect(m_pauseBtn, &QAbstractButton::clicked, this, &TrimDialog::pauseBtnClick);
    connect(m_startBtn, &QAbstractButton::clicked, this, &TrimDialog::startBtnClick);
    connect(m_endBtn, &QAbstractButton::clicked, this, &TrimDialog::endBtnClick);

    m_staticText1 = new QLabel(QStringLiteral("00:00:00"), body);
    m_staticText1->setObjectName(QStringLiteral("StaticText1"));
    m_staticText1->setGeometry(171, 276, 100, 18);
    m_staticText1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_staticText1->setStyleSheet(QStringLiteral("color: #a3abbd; font-family: \"DejaVu Sans Mono\";"));

    constexpr int column = 290;
    constexpr int fieldWidth = 143;
    fieldLabel(QCoreApplication::translate("TrimDialog", "Set Start Time:"), QRect(column, 42, fieldWidth, 18), body);
    m_edit1 = new TimeEdit(body);
    m_edit1->setObjectName(QStringLiteral("edit1"));
    m_edit1->setGeometry(column, 62, fieldWidth, 28);
    fieldLabel(QCoreApplication::translate("TrimDialog", "Set End Time:"), QRect(column, 100, fieldWidth, 18), body);
    m_edit2 = new TimeEdit(body);
    m_edit2->setObjectName(QStringLiteral("edit2"));
    m_edit2->setGeometry(column, 120, fieldWidth, 28);
    fieldLabel(QCoreApplication::translate("TrimDialog", "Selected Length:"), QRect(column, 158, fieldWidth, 18), body);
    m_edit3 = new QLineEdit(QStringLiteral("========"), body);
    m_edit3->setObjectName(QStringLiteral("Edit3"));
    m_edit3->setGeometry(column, 178, fieldWidth, 28);
    m_edit3->setReadOnly(true);
    m_edit3->setFocusPolicy(Qt::NoFocus);
    // The casts give the list a single element type, since the first two are TimeEdit pointers and
    // the third is a plain QLineEdit.
    for (QLineEdit* edit : {static_cast<QLineEdit*>(m_edit1), static_cast<QLineEdit*>(m_edit2), m_edit3}) {
        edit->setFont(QFont(QStringLiteral("DejaVu Sans Mono")));
        edit->setStyleSheet(QStringLiteral("font-family: \"DejaVu Sans Mono\"; font-size: 14px;"));
    }
    // userEdited reports the user's changes, so the texts that showSpan writes back don't come
    // round as new edits.
    connect(m_edit1, &TimeEdit::userEdited, this, [this](const QString& text) { edited(Edit::Start, text); });
    connect(m_edit2, &TimeEdit::userEdited, this, [this](const QString& text) { edited(Edit::End, text); });

    m_resetBtn = new QPushButton(QCoreApplication::translate("TrimDialog", "Reset"), body);
    m_resetBtn->setObjectName(QStringLiteral("resetBtn"));
    m_resetBtn->setGeometry(column, 218, fieldWidth, 28);
    // Without this, Enter would press Reset while it has the focus. Now Enter there falls to the
    // default button, OK.
    m_resetBtn->setAutoDefault(false);
    connect(m_resetBtn, &QPushButton::clicked, this, &TrimDialog::resetBtnClick);

    auto* rule = new QWidget(body);
    rule->setGeometry(12, 314, 421, 1);
    rule->setStyleSheet(QStringLiteral("background: #2c3346;"));

    m_okBtn = new QPushButton(QCoreApplication::translate("TrimDialog", "OK"), body);
    m_okBtn->setObjectName(QStringLiteral("BitBtn3"));
    m_okBtn->setGeometry(249, 327, 88, 30);
    m_okBtn->setDefault(true);
    // OK closes the dialog whatever the span is; the caller asks hasValidSpan() before storing
    // anything.
    connect(m_okBtn, &QPushButton::clicked, this, &QDialog::accept);
    m_cancelBtn = new QPushButton(QCoreApplication::translate("TrimDialog", "Cancel"), body);
    m_cancelBtn->setObjectName(QStringLiteral("BitBtn5"));
    m_cancelBtn->setGeometry(345, 327, 88, 30);
    m_cancelBtn->setAutoDefault(false);
    connect(m_cancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    setTabOrder(m_edit1, m_edit2);
    setTabOrder(m_edit2, m_resetBtn);
    setTabOrder(m_resetBtn, m_okBtn);
    setTabOrder(m_okBtn, m_cancelBtn);
}

TimeEdit* TrimDialog::editOf(Edit which) const
{
    return which == Edit::Start ? m_edit1 : m_edit2;
}

void TrimDialog::setJob(const QString& sourcePath, const QString& durationText, const QString& startText,
                        const QString& lengthText)
{
    // Called only for its exception, before any member changes. Eight characters cover "HH:MM:SS",
    // so "00:01:30.50" is read as "00:01:30".
    app::timeToSeconds(durationText.left(8));  // a duration that is no time stops here
    m_sourcePath = sourcePath;
    m_durationText = durationText.left(8);
    m_startText = startText;
    m_lengthText = lengthText;
    // The span is loaded right here, and clearing the flag afterwards keeps the window activation
    // that comes with showing the dialog from loading it again.
    activate();
    m_deactivated = false;
}

QString TrimDialog::trimStart() const
{
    return m_span.startText();
}

QString TrimDialog::trimLength() const
{
    return m_span.lengthText();
}

void TrimDialog::activate()
{
    // Loads from the texts that setJob stored, and edits never write to those. Reactivating the
    // dialog therefore drops whatever was changed since it was opened.
    m_span.activate(m_durationText, m_startText, m_lengthText);
    // The maximum goes in before the selection and the value, so both are set against this job's
    // length and not the previous one's.
    m_trackBar->setMaximum(m_span.maximum());
    showSpan();
    m_trackBar->setValue(0);
}

void TrimDialog::showSpan()
{
    m_edit1->showText(m_span.startText());
    m_edit2->showText(m_span.endText());
    m_edit3->setText(m_span.lengthText());
    m_trackBar->setSelection(m_span.selectionStart(), m_span.selectionEnd());
}

void TrimDialog::edited(Edit which, const QString& text)
{
    // The span decides whether the text is acceptable. showSpan runs either way, so a refused text
    // is replaced by what the span holds, and the focus returns to the field concerned.
    const auto outcome = m_span.userChanged(which, text);
    showSpan();
    if (outcome.refused)
        editOf(which)->setFocus();
}

void TrimDialog::startBtnClick()
{
    // The fields are refreshed only if the span took the bar's position as its new start;
    // otherwise they already show the current state.
    if (m_span.setStartPoint(m_trackBar->value()))
        showSpan();
}

void TrimDialog::endBtnClick()
{
    if (m_span.setEndPoint(m_trackBar->value()))
        showSpan();
}

void TrimDialog::resetBtnClick()
{
    m_span.reset();
    showSpan();
}

void TrimDialog::showPlaying(bool playing)
{
    m_pauseBtn->setEnabled(playing);
    m_pauseBtn->setVisible(playing);
    m_playBtn->setEnabled(!playing);
    m_playBtn->setVisible(!playing);
}

void TrimDialog::playBtnClick()
{
    // Resuming is right only while the bar stands where playback paused. Paused at 12 with the bar
    // since moved to 40, the test fails and a new player is started at 40.
    if (m_player.hasPlayerWindow() && m_trackBar->value() == m_trimElapsed) {
        m_tick.start();
        m_player.sendKey('P');
        showPlaying(true);
        return;
    }
    // Set before the start so that the first tick finds the count and the bar in agreement and
    // doesn't take the difference for a move by the user.
    m_trimElapsed = m_trackBar->value();
    if (m_player.startPlayer(m_sourcePath, m_trimElapsed, m_playpanel, kAttempts, QStringLiteral(" "))) {
        m_tick.start();
        m_trackBar->setEnabled(true);
        showPlaying(true);
    }
}

void TrimDialog::pauseBtnClick()
{
    // The window and m_trimElapsed are both kept, which lets playBtnClick resume from here.
    m_player.sendKey('P');
    m_tick.stop();
    showPlaying(false);
}

void TrimDialog::trimTick()
{
    // The bar itself is the seek control: a value that differs from the counted second means the
    // user moved it, and this is noticed at the next tick, not at once.
    switch (preview::trimTickStep(m_trimElapsed, m_trackBar->value(), m_trackBar->maximum())) {
    case preview::TickStep::Moved:
        // Stopped first because startPlayer runs timers while it waits, and a tick in that time
        // would enter this method again.
        m_tick.stop();
        m_player.releasePlayer(false);  // replaced by the new start below
        playBtnClick();
        // The new player didn't come up, so the Play button is offered again.
        if (!m_player.hasPlayerWindow())
            showPlaying(false);
        return;
    case preview::TickStep::Ended:
        m_tick.stop();
        m_player.sendKey('Q');
        m_player.releasePlayer(true);
        showPlaying(false);
        // Goes back to the start of the selection, not to 0, so the next Play begins with the
        // chosen span.
        m_trackBar->setValue(m_trackBar->selectionStart());
        // Set by hand, as the bar signals no change if it already stood there.
        m_staticText1->setText(app::secondsToTime(m_trackBar->selectionStart()));
        return;
    case preview::TickStep::Advanced:
        // Moving the bar along with the count keeps the two equal for the next tick, and its
        // valueChanged updates the time label.
        m_trackBar->setValue(m_trimElapsed);
        return;
    }
}

void TrimDialog::stopPlayer()
{
    m_tick.stop();
    // No Q is sent here: the player is ended at once without a grace period, since the dialog is
    // closing or giving way to another window.
    m_player.releasePlayer(false);
    m_player.endAllPlayers();
    showPlaying(false);
}

void TrimDialog::deactivate()
{
    // Tells event() to reload the span when the dialog is activated again.
    m_deactivated = true;
    stopPlayer();
}

void TrimDialog::done(int result)
{
    // accept() and reject() both end in done(), so OK, Cancel and the close button all stop the
    // player here before the dialog hides. m_span isn't touched, so the caller can still read the
    // result after exec().
    stopPlayer();
    SkinnedDialog::done(result);
}

bool TrimDialog::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
        // Each return to the dialog from another of the program's windows shows the job's span again.
        if (m_deactivated && isVisible()) {
            // Cleared before reloading, so each deactivation leads to one reload at most.
            m_deactivated = false;
            activate();
        }
        break;
    case QEvent::WindowDeactivate:
        // Only another window of the program counts; the embedded player or other programs do not.
        if (isVisible() && QApplication::activeWindow() && QApplication::activeWindow() != this)
            deactivate();
        break;
    default:
        break;
    }
    // Both cases only add to the normal handling; the base class still gets each event.
    return SkinnedDialog::event(event);
}

}  // namespace kesto::ui
