// SPDX-License-Identifier: GPL-3.0-or-later
#include "auxiliary/about_dialog.h"

#include "app/main_window.h"
#include "app/picture_button.h"
#include "app/product.h"
#include "app/skin.h"
#include "auxiliary/about_links.h"
#include "auxiliary/link_label.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kesto::ui {

namespace {

// Paints the about box's product picture in code and sets the box out from fixed coordinates. The
// static picture() builds the pixmap in layers, with drawWave adding the sound bars, and the
// constructor places that pixmap above the version text and the two link rows on the body that
// SkinnedDialog supplies. A click on the main window's About button goes through bindAboutButton
// to showAbout, which reuses one box per main window. The two colours here are shared by the wave,
// the glow, the top accent and the arrow.
const QColor kOrange(0xff, 0x8a, 0x3d);
const QColor kPink(0xff, 0x3d, 0x77);

QString aboutTitle()
{
    return QCoreApplication::translate("AboutDialog", "About - KESTO  FLV to MP3 Converter");
}

// A sound wave of bars, loud in two swells, fading from orange to pink.
void drawWave(QPainter& painter, const QRectF& area)
{
    constexpr int kBars = 30;
    // Each bar takes 0.55 of its step and the rest is the gap: over a width of 132 a step is 4.4
    // pixels and a bar about 2.4.
    const double step = area.width() / kBars;
    QLinearGradient colours(area.topLeft(), area.topRight());
    colours.setColorAt(0, QColor(kOrange.red(), kOrange.green(), kOrange.blue(), 90));
    colours.setColorAt(1, kPink);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colours);
    for (int i = 0; i < kBars; ++i) {
        // Dividing by kBars - 1 lets x run from 0 to exactly 1, so the last bar gets the full rise
        // of the 0.3 term.
        const double x = static_cast<double>(i) / (kBars - 1);
        // The squared sine peaks at x = 0.25 and x = 0.75, and the last term lifts the second
        // swell above the first: about 0.78 against 0.93 of the area's height. The first bar
        // stands at 0.25.
        const double loudness = 0.25 + 0.45 * std::pow(std::sin(x * 3.14159 * 2.0), 2) + 0.3 * x;
        const double height = std::min(1.0, loudness) * area.height();
        const QRectF bar(area.left() + i * step, area.center().y() - height / 2, step * 0.55, height);
        painter.drawRoundedRect(bar, 1.5, 1.5);
    }
}

}  // namespace

QPixmap AboutDialog::picture()
{
    // The half pixel inset centres the one pixel border pen on whole pixels; on whole coordinates
    // antialiasing would smear it over two.
    const QRectF frame(0.5, 0.5, kPictureSize.width() - 1, kPictureSize.height() - 1);
    QPixmap result(kPictureSize);
    // A new pixmap's content is undefined, and the corners outside the rounded outline are never
    // painted, so they have to be cleared here.
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    QPainterPath outline;
    outline.addRoundedRect(frame, 10, 10);
    QLinearGradient ground(0, 0, kPictureSize.width(), kPictureSize.height());
    ground.setColorAt(0, QColor(0x2a, 0x31, 0x44));
    ground.setColorAt(1, QColor(0x17, 0x1b, 0x25));
    painter.fillPath(outline, ground);
    // The clip keeps the glow and the accent strip inside the rounded corners. It is dropped again
    // before the border is drawn, as it would cut off the outer half of the pen.
    painter.save();
    painter.setClipPath(outline);
    QRadialGradient glow(QPointF(kPictureSize.width() - 70, kPictureSize.height()), 150);
    glow.setColorAt(0, QColor(kPink.red(), kPink.green(), kPink.blue(), 70));
    glow.setColorAt(1, Qt::transparent);
    painter.fillRect(frame, glow);
    QLinearGradient accent(0, 0, kPictureSize.width(), 0);
    accent.setColorAt(0, kOrange);
    accent.setColorAt(1, QColor(kPink.red(), kPink.green(), kPink.blue(), 0));
    painter.fillRect(QRectF(0, 0, kPictureSize.width(), 3), accent);
    painter.restore();
    painter.setPen(QPen(QColor(0x3a, 0x42, 0x58), 1));
    painter.drawPath(outline);

    const QPixmap logo = skin::picture(QStringLiteral("logo"));
    // Without the logo the rest of the picture is still drawn. The target rectangle scales the
    // logo to 60 by 60, whatever the size of the pixmap that was loaded.
    if (!logo.isNull())
        painter.drawPixmap(QRect(16, 15, 60, 60), logo);

    QFont name(QStringLiteral("DejaVu Sans"));
    name.setPixelSize(30);
    name.setBold(true);
    name.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    painter.setFont(name);
    painter.setPen(QColor(0xf4, 0xf6, 0xfa));
    painter.drawText(QRect(90, 12, 200, 38), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("KESTO"));

    QFont line(QStringLiteral("DejaVu Sans"));
    line.setPixelSize(14);
    painter.setFont(line);
    painter.setPen(QColor(0xc3, 0xca, 0xd9));
    painter.drawText(QRect(92, 48, 200, 22), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("FLV to MP3 Converter"));

    drawWave(painter, QRectF(262, 22, 132, 34));

    // "FLV → MP3" centred under the wave, each part in its own colour.
    QFont formats(QStringLiteral("DejaVu Sans"));
    formats.setPixelSize(11);
    formats.setBold(true);
    painter.setFont(formats);
    const QFontMetrics metrics(formats);
    const struct {
        QString text;
        QColor colour;
    } parts[] = {{QStringLiteral("FLV"), QColor(0x6b, 0x74, 0x8c)},
                 {QStringLiteral("  \u2192  "), kOrange},
                 {QStringLiteral("MP3"), QColor(0xf4, 0xf6, 0xfa)}};
    // The parts are measured first so that they can be centred as one line. 262 and 132 are the
    // left edge and width given to drawWave above and must change with them; a total of 72 would
    // start at 262 + 30 = 292.
    int width = 0;
    for (const auto& part : parts)
        width += metrics.horizontalAdvance(part.text);
    int x = 262 + (132 - width) / 2;
    for (const auto& part : parts) {
        painter.setPen(part.colour);
        painter.drawText(QRect(x, 60, metrics.horizontalAdvance(part.text), 18), Qt::AlignLeft | Qt::AlignVCenter,
                         part.text);
        // Moving on by the same advance that was summed above makes the parts join exactly; the
        // gaps round the arrow are the spaces in its own text.
        x += metrics.horizontalAdvance(part.text);
    }
    return result;
}

AboutDialog::AboutDialog(QWidget* parent) : SkinnedDialog(aboutTitle(), kSize, parent)
{
    // showAbout looks the box up by this name; with another name here it would create a new box on
    // every click.
    setObjectName(QStringLiteral("TaboutFrm"));
    QWidget* area = body();

    auto* image = new QLabel(area);
    image->setObjectName(QStringLiteral("Image1"));
    image->setPixmap(picture());
    // Centres the picture: (444 - 411) / 2 gives 16 pixels on the left in whole numbers.
    image->setGeometry(QRect(QPoint((kSize.width() - kPictureSize.width()) / 2, kTitleHeight + 14), kPictureSize));

    auto* version = new QLabel(QCoreApplication::translate("AboutDialog", "KESTO FLV to MP3 Converter Version ")
                                   + QString::fromLatin1(app::kVersion) + QStringLiteral(" "),
                               area);
    version->setObjectName(QStringLiteral("versionLabel"));
    version->setWordWrap(true);
    version->setStyleSheet(QStringLiteral("QLabel { color: #3d8bff; font-size: 15px; font-weight: bold; }"));
    version->setGeometry(40, 166, 364, 48);

    auto* rule = new QLabel(area);
    rule->setStyleSheet(QStringLiteral("QLabel { background: #2c3346; }"));
    rule->setGeometry(40, 230, 364, 1);

    // Builds one row, with the link starting where the caption ends (40 + 84 = 124). The caption
    // is named here, the link by the caller, which also keeps the pointer.
    const auto addLink = [area](const char* captionName, const QString& caption, const char* address, int top) {
        auto* label = new QLabel(caption, area);
        label->setObjectName(QString::fromLatin1(captionName));
        label->setStyleSheet(QStringLiteral("QLabel { color: #a3abbd; font-size: 13px; }"));
        label->setGeometry(40, top, 84, 22);
        auto* link = new LinkLabel(QString::fromLatin1(address), area);
        link->setGeometry(124, top, 290, 22);
        return link;
    };
    m_supportLink =
        addLink("supportLabel", QCoreApplication::translate("AboutDialog", "Support:"), kSupportAddress, 254);
    m_supportLink->setObjectName(QStringLiteral("supportLink"));
    m_homepageLink =
        addLink("homepageLabel", QCoreApplication::translate("AboutDialog", "Homepage:"), kHomePageAddress, 288);
    m_homepageLink->setObjectName(QStringLiteral("homepageLink"));
}

void showAbout(QWidget* mainWindow)
{
    // The search stays with direct children, since the box is created with the main window as its
    // parent. That parent also owns it, so nothing here deletes it.
    auto* box = mainWindow->findChild<AboutDialog*>(QStringLiteral("TaboutFrm"), Qt::FindDirectChildrenOnly);
    if (box == nullptr)
        box = new AboutDialog(mainWindow);
    // Placed again at every showing, because the main window may have moved since the last one.
    box->placeOver(mainWindow);
    box->exec();
}

void bindAboutButton(MainWindow& window)
{
    // The window is also the connection's context, so the connection ends with it and the captured
    // reference is not used afterwards.
    QObject::connect(window.controls().aboutBtn, &QAbstractButton::clicked, &window, [&window] { showAbout(&window); });
}

}  // namespace kesto::ui
