// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the skin pictures of the program into PNG files (run through make_skin.sh).
// The main window's background follows the rectangles of src/ui/app/main_window_layout.h.
#include "app/main_window_layout.h"

#include <QConicalGradient>
#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

namespace layout = kesto::ui::layout;

// The palette that the pictures share. kAccentFrom and kAccentTo are the two ends of the orange to
// pink gradient built by accent(), so changing either recolours the logo, the wave, the badges and
// the start button together. Shades that belong to a single picture are written where they are
// used.
const QColor kTextColor(0xe8, 0xec, 0xf4);
const QColor kMutedColor(0x8a, 0x93, 0xa8);
const QColor kLineColor(0x2c, 0x33, 0x46);
const QColor kCardColor(0x1a, 0x1f, 0x2b);
const QColor kCardBorder(0x2b, 0x32, 0x46);
const QColor kAccentFrom(0xff, 0x8a, 0x3d);
const QColor kAccentTo(0xff, 0x3d, 0x77);

// Where save() writes, without a trailing slash because save() adds one. main() sets it once,
// before the first picture is drawn.
QString g_folder;
// Every picture is drawn twice: for ordinary screens and, as NAME@2x.png, for screens at twice the
// scale. The drawing works in the 1x picture's coordinates either way.
int g_scale = 1;

// Allocates the real pixels and tells the image its scale, so a painter opened on it keeps working
// in 1x units. At g_scale 2, canvas(128, 128) holds 256 x 256 pixels, and a line drawn to (128,
// 128) still reaches the far corner. g_scale is read on each call, so it has to be set before the
// drawing starts.
QImage canvas(int width, int height)
{
    QImage image(width * g_scale, height * g_scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(g_scale);
    // The pixels of a new QImage are uninitialised. Without this fill, whatever a picture does not
    // paint would come out as noise instead of being see-through.
    image.fill(Qt::transparent);
    return image;
}

void save(const QImage& image, const char* name)
{
    const QString suffix = g_scale == 1 ? QString() : QStringLiteral("@%1x").arg(g_scale);
    const QString path = g_folder + u'/' + QString::fromLatin1(name) + suffix + QStringLiteral(".png");
    if (!image.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

// Render hints belong to the painter's state, which begin() resets, so this has to run after the
// painter is opened on its image.
void antialias(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
}

// A two-colour gradient between two points in the painter's coordinates; beyond them the end
// colours simply continue. lighten is the percentage taken by QColor::lighter(): 100 leaves the
// colours as they are, 115 brightens them and 90 darkens them.
QLinearGradient accent(QPointF from, QPointF to, int lighten = 100)
{
    QLinearGradient gradient(from, to);
    gradient.setColorAt(0, kAccentFrom.lighter(lighten));
    gradient.setColorAt(1, kAccentTo.lighter(lighten));
    return gradient;
}

// The size is in pixels rather than points, so text takes the same room whatever DPI the platform
// reports. Fractions are rounded because Qt takes whole pixel sizes. If the family is not
// installed Qt substitutes another one, and the text widths change with it.
QFont font(qreal pixels, bool bold = false)
{
    QFont result(QStringLiteral("DejaVu Sans"));
    result.setPixelSize(qRound(pixels));
    result.setBold(bold);
    return result;
}

// Round caps and joins reach half the pen's width beyond the given points. A shape that is both
// filled and outlined with this pen therefore grows by that much and gets rounded corners: a width
// of 6 adds 3 on every side.
QPen strokePen(const QColor& color, qreal width)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Text whose width is at most maxWidth, shrinking the font when needed.
QFont fitted(QFont base, const QString& text, qreal maxWidth)
{
    // Tries one pixel size less at a time and stops at 8 even if the text is still too wide, so a
    // very narrow box can still overflow. The font must have been sized in pixels, as font() does:
    // for a point-sized font pixelSize() is -1 and the loop would not run at all.
    while (base.pixelSize() > 8 && QFontMetricsF(base).horizontalAdvance(text) > maxWidth)
        base.setPixelSize(base.pixelSize() - 1);
    return base;
}

// Draws in a fixed square of 128 units and lets the painter's transform fit it to the box, so the
// logo picture and the title bar share one drawing. Only the box's width sets the scale, so the
// box should be square. save() and restore() keep the transform, pen and brush from leaking into
// the caller's drawing.
void drawLogoMark(QPainter& painter, const QRectF& box)
{
    // A box 32 wide gives 0.25: the plate of 120 units becomes 30 wide, and the pen of 8 becomes
    // 2, because pen widths are scaled too.
    const qreal s = box.width() / 128.0;
    painter.save();
    painter.translate(box.topLeft());
    painter.scale(s, s);
    QPainterPath plate;
    plate.addRoundedRect(QRectF(4, 4, 120, 120), 28, 28);
    painter.fillPath(plate, accent({4, 4}, {124, 124}));
    // The highlight fades out at y = 70. Below that the gradient stays fully transparent, so the
    // lower part of the plate keeps its plain colours.
    QLinearGradient gloss(0, 4, 0, 70);
    gloss.setColorAt(0, QColor(255, 255, 255, 70));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    painter.fillPath(plate, gloss);
    // A play triangle turning into sound waves: video in, audio out.
    QPainterPath triangle;
    triangle.moveTo(30, 36);
    triangle.lineTo(30, 92);
    triangle.lineTo(72, 64);
    triangle.closeSubpath();
    painter.setPen(strokePen(Qt::white, 6));
    painter.setBrush(Qt::white);
    painter.drawPath(triangle);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(strokePen(Qt::white, 8));
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. Starting
    // at -50 degrees and spanning 100 makes the arc symmetrical about the horizontal. This one is
    // centred on the triangle's tip at (72, 64) with radius 18; the outer one is centred at (80,
    // 64) with radius 34.
    painter.drawArc(QRectF(54, 46, 36, 36), -50 * 16, 100 * 16);
    painter.setPen(strokePen(QColor(255, 255, 255, 210), 8));
    painter.drawArc(QRectF(46, 30, 68, 68), -48 * 16, 96 * 16);
    painter.restore();
}

void makeLogo()
{
    QImage image = canvas(128, 128);
    QPainter painter(&image);
    antialias(painter);
    drawLogoMark(painter, QRectF(0, 0, 128, 128));
    painter.end();
    save(image, "logo");
}

// Paints a row of bars that grow stronger to the right and lead into the caption. The heights come
// from a fixed formula rather than random numbers, so every run and both scales show the same
// wave.
void drawWaveArt(QPainter& painter, const QRect& area)
{
    painter.save();
    const qreal middle = area.center().y() + 0.5;
    // Bars are 3 wide and start every 6, leaving gaps of 3. The loop stops 120 before the right
    // edge while the caption's box starts 112 before it, so at least 6 stay free between the last
    // bar and the text.
    for (int x = area.left(); x < area.right() - 120; x += 6) {
        const qreal t = (x - area.left()) / qreal(area.width());
        // The first factor runs from 0.25 to 1, so no bar vanishes, and the 4 taken off keeps the
        // tallest ones clear of the area's edges. In an area 40 high the half height lies between
        // 4 and 16, which makes bars of 8 to 32.
        const qreal amplitude = (0.25 + 0.75 * qAbs(qSin(t * 9.0) * qCos(t * 3.1 + 0.6))) * (area.height() / 2.0 - 4);
        QColor color = kAccentFrom;
        // Mixes the two accent colours by the position t, with the opacity rising from 0.10 at the
        // left towards 0.50 at the right.
        color = QColor::fromRgbF(kAccentFrom.redF() * (1 - t) + kAccentTo.redF() * t,
                                 kAccentFrom.greenF() * (1 - t) + kAccentTo.greenF() * t,
                                 kAccentFrom.blueF() * (1 - t) + kAccentTo.blueF() * t, 0.10 + 0.40 * t);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawRoundedRect(QRectF(x, middle - amplitude, 3, amplitude * 2), 1.5, 1.5);
    }
    // "FLV > MP3" at the end of the wave
    const QRectF textBox(area.right() - 112, area.top(), 112, area.height());
    QFont big = font(19, true);
    painter.setFont(big);
    painter.setPen(QColor(255, 255, 255, 60));
    painter.drawText(textBox.adjusted(0, 0, 0, -2), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("FLV"));
    painter.setPen(QColor(255, 255, 255, 230));
    painter.drawText(textBox.adjusted(0, 0, 0, -2), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("MP3"));
    // The arrow starts 7 after the measured end of "FLV", so it follows the text if the font
    // changes. It is drawn at middle - 1 because shortening the text box by 2 lifts the words by 1
    // as well.
    const qreal arrowX = textBox.left() + QFontMetricsF(big).horizontalAdvance(QStringLiteral("FLV")) + 7;
    painter.setPen(strokePen(kAccentFrom, 2.4));
    painter.drawLine(QPointF(arrowX, middle - 1), QPointF(arrowX + 10, middle - 1));
    painter.drawLine(QPointF(arrowX + 6, middle - 5), QPointF(arrowX + 10, middle - 1));
    painter.drawLine(QPointF(arrowX + 6, middle + 3), QPointF(arrowX + 10, middle - 1));
    painter.restore();
}

// Paints the window from back to front: base colour, glow, title bar, tool bar, cards and finally
// the outer edge. The order matters because the later layers cover the earlier ones. Positions
// come from the layout header, so the picture has to be made again whenever a rectangle there
// changes.
void makeBackground()
{
    const int w = layout::kWindowWidth;
    const int h = layout::kWindowHeight;
    QImage image = canvas(w, h);
    QPainter painter(&image);
    antialias(painter);

    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, w, h), 7.5, 7.5);
    // Set before any fill, so that the corners outside the rounded outline stay transparent and
    // the window looks round.
    painter.setClipPath(outline);

    QLinearGradient base(0, 0, 0, h);
    base.setColorAt(0, QColor(0x1d, 0x22, 0x30));
    base.setColorAt(1, QColor(0x11, 0x14, 0x1c));
    // image.rect() counts real pixels, so at scale 2 it is twice as large as the picture in the
    // painter's units. The surplus falls outside the image, and the gradient is placed in painter
    // units, so both scales look alike.
    painter.fillRect(image.rect(), base);

    // A soft warm glow behind the start button.
    QRadialGradient glow(QPointF(layout::kStartButton.center()) + QPointF(0, 10), 220);
    // An alpha of 38 out of 255 is about 15 percent at the centre, falling to nothing at a radius
    // of 220.
    glow.setColorAt(0, QColor(0xff, 0x5a, 0x5a, 38));
    glow.setColorAt(1, QColor(0xff, 0x5a, 0x5a, 0));
    painter.fillRect(image.rect(), glow);

    // Title bar
    QLinearGradient title(0, 0, 0, layout::kTitleBarHeight);
    title.setColorAt(0, QColor(0x26, 0x2c, 0x3d));
    title.setColorAt(1, QColor(0x20, 0x25, 0x34));
    painter.fillRect(QRect(0, 0, w, layout::kTitleBarHeight), title);
    QLinearGradient accentLine(0, 0, w, 0);
    accentLine.setColorAt(0, kAccentFrom);
    accentLine.setColorAt(0.5, kAccentTo);
    // The same pink with alpha 0, so the line fades out over the right half without changing its
    // hue.
    accentLine.setColorAt(1, QColor(kAccentTo.red(), kAccentTo.green(), kAccentTo.blue(), 0));
    // The separating line takes the last pixel row of the title bar itself, so it has to follow
    // the bar's fill, which would otherwise cover it.
    painter.fillRect(QRect(0, layout::kTitleBarHeight - 1, w, 1), kLineColor);
    painter.fillRect(QRect(0, 0, w, 2), accentLine);
    drawLogoMark(painter, layout::kLogo);

    // Tool bar
    QLinearGradient tools(0, layout::kToolBarTop, 0, layout::kToolBarBottom);
    tools.setColorAt(0, QColor(0x1f, 0x24, 0x32));
    tools.setColorAt(1, QColor(0x1a, 0x1e, 0x2a));
    // The fill ends just before kToolBarBottom. The light line on that row and the dark one on the
    // next lie below the bar and give it an edge.
    painter.fillRect(QRect(0, layout::kToolBarTop, w, layout::kToolBarBottom - layout::kToolBarTop), tools);
    painter.fillRect(QRect(0, layout::kToolBarBottom, w, 1), kLineColor);
    painter.fillRect(QRect(0, layout::kToolBarBottom + 1, w, 1), QColor(0, 0, 0, 60));
    drawWaveArt(painter, layout::kToolBarArt);

    // Cards behind the list, the preview and the settings
    const auto card = [&](const QRect& rect) {
        QPainterPath path;
        // A pen of width 1 is centred on its path, so the half pixel inset makes it cover whole
        // pixels. For a card from x = 10 that is 100 wide, the sides run at 10.5 and 109.5 and
        // fill the columns 10 and 109; without the inset each side would blur over two columns.
        path.addRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
        painter.fillPath(path, kCardColor);
        painter.setPen(QPen(kCardBorder, 1));
        painter.drawPath(path);
    };
    // The list's panel is a picture of its own, made by makeListPanel(), so just these two cards
    // are painted into the background.
    card(layout::kPreviewCard);
    card(layout::kSettingsCard);

    // Outer edge: a light hairline on top of a dark one
    painter.setClipping(false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0x3a, 0x42, 0x58), 1));
    painter.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 7, 7);
    painter.end();
    save(image, "background");
}

// Drawn at the origin with the size of the layout's list panel. Horizontally everything is centred
// on the width, but the heights are fixed numbers, so the panel must be at least 208 high for the
// last text row (190 + 18) to fit.
void makeListPanel()
{
    const QRect r(0, 0, layout::kListPanel.width(), layout::kListPanel.height());
    QImage image = canvas(r.width(), r.height());
    QPainter painter(&image);
    antialias(painter);
    QPainterPath panel;
    panel.addRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
    painter.fillPath(panel, QColor(0x15, 0x19, 0x22));
    painter.setPen(QPen(kCardBorder, 1));
    painter.drawPath(panel);

    QPen dashed(QColor(0x3a, 0x42, 0x5a), 1.4, Qt::DashLine, Qt::RoundCap);
    // Dash lengths are multiples of the pen's width: 5 and 4 at width 1.4 give dashes of 7 and
    // gaps of 5.6, and the round caps then lengthen each dash by 0.7 at both ends.
    dashed.setDashPattern({5, 4});
    painter.setPen(dashed);
    painter.drawRoundedRect(QRectF(r).adjusted(14.5, 14.5, -14.5, -14.5), 8, 8);

    // A film frame with an arrow into a note
    const QPointF c(r.width() / 2.0, 84);
    painter.setPen(strokePen(QColor(0x9a, 0xa3, 0xba), 2.4));
    painter.setBrush(Qt::NoBrush);
    const QRectF film(c.x() - 62, c.y() - 22, 40, 44);
    painter.drawRoundedRect(film, 5, 5);
    // Four holes down each side of the frame, 9.5 apart. The last one ends at 6 + 3 * 9.5 + 5 =
    // 39.5, inside the frame's height of 44.
    for (int i = 0; i < 4; ++i) {
        painter.fillRect(QRectF(film.left() + 5, film.top() + 6 + i * 9.5, 4, 5), QColor(0x9a, 0xa3, 0xba));
        painter.fillRect(QRectF(film.right() - 9, film.top() + 6 + i * 9.5, 4, 5), QColor(0x9a, 0xa3, 0xba));
    }
    painter.setPen(strokePen(kAccentFrom, 2.6));
    painter.drawLine(QPointF(c.x() - 12, c.y()), QPointF(c.x() + 12, c.y()));
    painter.drawLine(QPointF(c.x() + 5, c.y() - 7), QPointF(c.x() + 12, c.y()));
    painter.drawLine(QPointF(c.x() + 5, c.y() + 7), QPointF(c.x() + 12, c.y()));
    // Note
    const QPointF n(c.x() + 40, c.y() + 14);
    painter.setPen(Qt::NoPen);
    // The gradient's points lie in the panel's coordinates, not in those of a single shape. The
    // pen for the stems uses the same two points, so the heads and stems blend into one colour
    // run.
    painter.setBrush(accent(n + QPointF(0, -40), n + QPointF(24, 0)));
    painter.drawEllipse(QRectF(n.x() - 2, n.y() - 6, 12, 10));
    painter.drawEllipse(QRectF(n.x() + 18, n.y() - 10, 12, 10));
    QPainterPath beam;
    // One open line: up the left stem, along the beam and down the right stem. The brush is
    // switched off before it is drawn, otherwise Qt would fill the area between the stems.
    beam.moveTo(n.x() + 8, n.y() - 2);
    beam.lineTo(n.x() + 8, n.y() - 34);
    beam.lineTo(n.x() + 30, n.y() - 40);
    beam.lineTo(n.x() + 30, n.y() - 6);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(accent(n + QPointF(0, -40), n + QPointF(24, 0)), 3.2, Qt::SolidLine, Qt::RoundCap,
                        Qt::RoundJoin));
    painter.drawPath(beam);

    painter.setPen(QColor(0xd9, 0xde, 0xec));
    painter.setFont(font(16, true));
    painter.drawText(QRectF(0, 128, r.width(), 24), Qt::AlignCenter, QStringLiteral("Drop video files here"));
    painter.setPen(kMutedColor);
    painter.setFont(font(12));
    painter.drawText(QRectF(0, 154, r.width(), 20), Qt::AlignCenter,
                     QStringLiteral("or press Add to choose the files to convert"));
    painter.setPen(QColor(0x5d, 0x66, 0x7e));
    painter.setFont(font(11, true));
    painter.drawText(QRectF(0, 190, r.width(), 18), Qt::AlignCenter,
                     QStringLiteral("FLV   \u00b7   MP4   \u00b7   AVI   \u00b7   MKV   \u00b7   MOV   \u00b7   WMV"));
    painter.end();
    save(image, "listpanel");
}

void makePlayPanel()
{
    const QRect r(0, 0, layout::kPlayPanel.width(), layout::kPlayPanel.height());
    QImage image = canvas(r.width(), r.height());
    // Replaces the transparent ground from canvas(), so this panel is opaque right into its
    // corners.
    image.fill(QColor(0x0b, 0x0d, 0x12));
    QPainter painter(&image);
    antialias(painter);
    QRadialGradient light(QPointF(r.center()), r.width() * 0.7);
    light.setColorAt(0, QColor(0x1b, 0x20, 0x2d));
    light.setColorAt(1, QColor(0x0b, 0x0d, 0x12));
    painter.fillRect(r, light);
    // The circle sits 10 above the middle to make room for the caption, which starts 36 below its
    // centre, or 10 below its rim.
    const QPointF c(r.width() / 2.0, r.height() / 2.0 - 10);
    painter.setPen(strokePen(QColor(0x34, 0x3c, 0x52), 2));
    painter.setBrush(QColor(0x14, 0x18, 0x22));
    painter.drawEllipse(c, 26, 26);
    QPainterPath triangle;
    // The triangle reaches 7 to the left of the centre and 12 to the right. That puts its centre
    // of gravity less than a pixel from the circle's centre, so it looks centred although its box
    // is not.
    triangle.moveTo(c.x() - 7, c.y() - 11);
    triangle.lineTo(c.x() - 7, c.y() + 11);
    triangle.lineTo(c.x() + 12, c.y());
    triangle.closeSubpath();
    painter.setPen(strokePen(QColor(0x4a, 0x53, 0x6c), 2));
    painter.setBrush(QColor(0x4a, 0x53, 0x6c));
    painter.drawPath(triangle);
    painter.setPen(QColor(0x55, 0x5e, 0x76));
    painter.setFont(font(11));
    painter.drawText(QRectF(0, c.y() + 36, r.width(), 18), Qt::AlignCenter, QStringLiteral("Click a file, then Play"));
    painter.end();
    save(image, "playpanel");
}

// Tool bar glyphs live in the upper part of a 63 x 61 picture; the caption sits below them.
void toolCanvas(int width, QPainter& painter, QImage& image)
{
    // The painter keeps pointing at the caller's image, so the caller declares the image before
    // the painter and must not assign to it again until end(). The image needs its size before
    // begin(), and the hints come after it.
    image = canvas(width, 61);
    painter.begin(&image);
    antialias(painter);
}

void makeAddIcon()
{
    QImage image;
    QPainter painter;
    toolCanvas(63, painter, image);
    const QColor light = kTextColor;
    painter.setPen(strokePen(light, 2.2));
    painter.setBrush(Qt::NoBrush);
    const QRectF film(16, 7, 26, 28);
    painter.drawRoundedRect(film, 3.5, 3.5);
    for (int i = 0; i < 4; ++i) {
        painter.fillRect(QRectF(film.left() + 3.5, film.top() + 4 + i * 5.6, 3, 3), light);
        painter.fillRect(QRectF(film.right() - 6.5, film.top() + 4 + i * 5.6, 3, 3), light);
    }
    const QPointF badge(42.5, 31);
    // A dark ring close to the tool bar's own colours. It parts the badge from the corner of the
    // film frame beneath it.
    painter.setPen(QPen(QColor(0x1c, 0x20, 0x2c), 2.5));
    painter.setBrush(accent(badge - QPointF(9, 9), badge + QPointF(9, 9)));
    painter.drawEllipse(badge, 9.5, 9.5);
    painter.setPen(strokePen(Qt::white, 2.4));
    painter.drawLine(badge + QPointF(-4.5, 0), badge + QPointF(4.5, 0));
    painter.drawLine(badge + QPointF(0, -4.5), badge + QPointF(0, 4.5));
    painter.end();
    save(image, "add");
}

// The cut line goes first so that the scissors lie on top of it. Rings and blades mirror each
// other about x = 31.5, the middle of the 63 wide picture.
void makeTrimIcon()
{
    QImage image;
    QPainter painter;
    toolCanvas(63, painter, image);
    // The cut line
    QPen cut(kAccentFrom, 2, Qt::DashLine, Qt::RoundCap);
    cut.setDashPattern({2, 2.5});
    painter.setPen(cut);
    painter.drawLine(QPointF(12, 20), QPointF(51, 20));
    // Scissors
    painter.setPen(strokePen(kTextColor, 2.4));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(24.5, 30), 5, 5);
    painter.drawEllipse(QPointF(38.5, 30), 5, 5);
    painter.drawLine(QPointF(27.5, 26), QPointF(40, 6));
    painter.drawLine(QPointF(35.5, 26), QPointF(23, 6));
    painter.setPen(Qt::NoPen);
    painter.setBrush(kAccentTo);
    painter.drawEllipse(QPointF(31.5, 17.2), 2, 2);
    painter.end();
    save(image, "trim");
}

void makeEffectIcon()
{
    QImage image;
    QPainter painter;
    toolCanvas(63, painter, image);
    // The two arrays go together by index: the position of a slider and the height of its knob,
    // where a smaller number is higher up. The knobs are drawn after their tracks, with a dark
    // outline that sets them apart.
    const qreal xs[] = {20.5, 31.5, 42.5};
    const qreal knobs[] = {26, 13, 20};
    for (int i = 0; i < 3; ++i) {
        painter.setPen(strokePen(QColor(0x9a, 0xa3, 0xba), 2.2));
        painter.drawLine(QPointF(xs[i], 6), QPointF(xs[i], 35));
        painter.setPen(QPen(QColor(0x1c, 0x20, 0x2c), 2));
        painter.setBrush(i == 1 ? QBrush(accent({0, 8}, {0, 20})) : QBrush(kTextColor));
        painter.drawRoundedRect(QRectF(xs[i] - 5.5, knobs[i] - 3.5, 11, 7), 3, 3);
    }
    painter.end();
    save(image, "effect");
}

void makeCircleIcon(const char* name, const QString& glyph, qreal glyphSize, int width)
{
    QImage image;
    QPainter painter;
    toolCanvas(width, painter, image);
    const QPointF c(width / 2.0, 21);
    painter.setPen(strokePen(kTextColor, 2.2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(c, 13.5, 13.5);
    QPainterPath text;
    const QFont glyphFont = font(glyphSize, true);
    // Centres the ink of the glyph rather than its line box, which would leave "i" or "?" visibly
    // off. The rectangle is relative to the baseline origin that addText() expects: with ink
    // centred at (3, -6) and the circle at (31.5, 21), the text starts at (28.5, 27).
    const QRectF bounds = QFontMetricsF(glyphFont).tightBoundingRect(glyph);
    text.addText(c.x() - bounds.center().x(), c.y() - bounds.center().y(), glyphFont, glyph);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kAccentFrom);
    painter.drawPath(text);
    painter.end();
    save(image, name);
}

void makeSeparator()
{
    // Two columns side by side, one light and one dark, which read as a groove and fade out at
    // both ends. They fall on whole pixels, so no antialiasing is switched on.
    QImage image = canvas(2, 46);
    QPainter painter(&image);
    QLinearGradient line(0, 0, 0, 46);
    line.setColorAt(0, QColor(0x3a, 0x42, 0x58, 0));
    line.setColorAt(0.5, QColor(0x3a, 0x42, 0x58, 255));
    line.setColorAt(1, QColor(0x3a, 0x42, 0x58, 0));
    painter.fillRect(QRect(0, 0, 1, 46), line);
    QLinearGradient shine(0, 0, 0, 46);
    shine.setColorAt(0, QColor(0, 0, 0, 0));
    shine.setColorAt(0.5, QColor(0, 0, 0, 120));
    shine.setColorAt(1, QColor(0, 0, 0, 0));
    painter.fillRect(QRect(1, 0, 1, 46), shine);
    painter.end();
    save(image, "separator");
}

void makeWindowButtons()
{
    {
        QImage image = canvas(24, 24);
        QPainter painter(&image);
        antialias(painter);
        painter.setPen(strokePen(QColor(0xc4, 0xca, 0xda), 2));
        painter.drawLine(QPointF(7, 15), QPointF(17, 15));
        painter.end();
        save(image, "min");
    }
    {
        QImage image = canvas(24, 24);
        QPainter painter(&image);
        antialias(painter);
        painter.setPen(strokePen(QColor(0xc4, 0xca, 0xda), 2));
        painter.drawLine(QPointF(7.5, 7.5), QPointF(16.5, 16.5));
        painter.drawLine(QPointF(16.5, 7.5), QPointF(7.5, 16.5));
        painter.end();
        save(image, "close");
    }
}

void makePlayerButtons()
{
    // Paints the round plate and then hands the painter to the glyph with no pen and a white
    // brush. The pause and stop glyphs rely on exactly that state; play adds a thin pen to round
    // its corners.
    const auto round = [](const char* name, bool accented, const std::function<void(QPainter&)>& glyph) {
        QImage image = canvas(30, 30);
        QPainter painter(&image);
        antialias(painter);
        if (accented) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(accent({0, 0}, {30, 30}));
        } else {
            painter.setPen(QPen(QColor(0x3b, 0x44, 0x5c), 1));
            painter.setBrush(QColor(0x26, 0x2c, 0x3c));
        }
        painter.drawEllipse(QRectF(0.5, 0.5, 29, 29));
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        glyph(painter);
        painter.end();
        save(image, name);
    };
    round("play", true, [](QPainter& p) {
        QPainterPath triangle;
        triangle.moveTo(12, 9);
        triangle.lineTo(12, 21);
        triangle.lineTo(21.5, 15);
        triangle.closeSubpath();
        p.setPen(strokePen(Qt::white, 1.5));
        p.drawPath(triangle);
    });
    round("pause", true, [](QPainter& p) {
        p.drawRoundedRect(QRectF(10.5, 9.5, 3.5, 11), 1, 1);
        p.drawRoundedRect(QRectF(16, 9.5, 3.5, 11), 1, 1);
    });
    round("stop", false, [](QPainter& p) { p.drawRoundedRect(QRectF(10.5, 10.5, 9, 9), 1.5, 1.5); });
}

void makeSmallGlyphs()
{
    // The glyph gets a painter without a brush but with Qt's default black pen, so each glyph
    // below has to set its own pen before it draws a line.
    const auto small = [](const char* name, int size, const std::function<void(QPainter&)>& glyph) {
        QImage image = canvas(size, size);
        QPainter painter(&image);
        antialias(painter);
        painter.setBrush(Qt::NoBrush);
        glyph(painter);
        painter.end();
        save(image, name);
    };
    const QColor light(0xd0, 0xd6, 0xe4);
    small("up", 16, [&](QPainter& p) {
        p.setPen(strokePen(light, 1.8));
        p.drawLine(QPointF(8, 13), QPointF(8, 3.5));
        p.drawLine(QPointF(4, 7.5), QPointF(8, 3.5));
        p.drawLine(QPointF(12, 7.5), QPointF(8, 3.5));
    });
    small("down", 16, [&](QPainter& p) {
        p.setPen(strokePen(light, 1.8));
        p.drawLine(QPointF(8, 3), QPointF(8, 12.5));
        p.drawLine(QPointF(4, 8.5), QPointF(8, 12.5));
        p.drawLine(QPointF(12, 8.5), QPointF(8, 12.5));
    });
    small("remove", 16, [&](QPainter& p) {
        p.setPen(strokePen(light, 1.6));
        p.drawLine(QPointF(3, 4.5), QPointF(13, 4.5));
        p.drawLine(QPointF(6.5, 4.5), QPointF(6.5, 2.5));
        p.drawLine(QPointF(6.5, 2.5), QPointF(9.5, 2.5));
        p.drawLine(QPointF(9.5, 2.5), QPointF(9.5, 4.5));
        QPainterPath can;
        // Left open at the top, so the gap between the can and its lid stays free of a line.
        can.moveTo(4.5, 6.5);
        can.lineTo(5.3, 13.5);
        can.lineTo(10.7, 13.5);
        can.lineTo(11.5, 6.5);
        p.drawPath(can);
    });
    small("clear", 16, [&](QPainter& p) {
        p.setPen(strokePen(light, 1.6));
        p.drawLine(QPointF(2.5, 4), QPointF(8.5, 4));
        p.drawLine(QPointF(2.5, 8), QPointF(7, 8));
        p.drawLine(QPointF(2.5, 12), QPointF(7, 12));
        p.setPen(strokePen(kAccentTo, 1.8));
        p.drawLine(QPointF(9.5, 7.5), QPointF(14, 12));
        p.drawLine(QPointF(14, 7.5), QPointF(9.5, 12));
    });
    small("arrow", 12, [&](QPainter& p) {
        p.setPen(strokePen(QColor(0xa8, 0xb0, 0xc4), 1.8));
        p.drawLine(QPointF(2.5, 4.5), QPointF(6, 8));
        p.drawLine(QPointF(9.5, 4.5), QPointF(6, 8));
    });
    small("setting", 28, [&](QPainter& p) {
        QPainterPath gear;
        gear.addEllipse(QPointF(14, 14), 7.5, 7.5);
        // A tooth is modelled pointing up from the origin, from 4.5 to 10.5 away. With a body of
        // radius 7.5 it overlaps by 3 and sticks out by 3. Eight turns of 45 degrees complete the
        // wheel.
        for (int i = 0; i < 8; ++i) {
            QPainterPath tooth;
            tooth.addRoundedRect(QRectF(-2.2, -10.5, 4.4, 6), 1, 1);
            QTransform t;
            // QTransform applies the step added last first, so the tooth turns about the origin
            // and is then moved to the wheel's centre. In the other order it would swing around
            // the picture's corner.
            t.translate(14, 14);
            t.rotate(i * 45);
            gear = gear.united(t.map(tooth));
        }
        QPainterPath hole;
        hole.addEllipse(QPointF(14, 14), 3.2, 3.2);
        // Subtracted after all the teeth are joined, which leaves a truly transparent hole instead
        // of one painted in some background colour.
        gear = gear.subtracted(hole);
        p.setPen(Qt::NoPen);
        p.setBrush(light);
        p.drawPath(gear);
    });
    small("log", 28, [&](QPainter& p) {
        p.setPen(strokePen(light, 1.8));
        p.drawRoundedRect(QRectF(4, 6, 20, 16), 3, 3);
        p.setPen(strokePen(kAccentFrom, 1.8));
        p.drawLine(QPointF(8, 11), QPointF(11, 14));
        p.drawLine(QPointF(8, 17), QPointF(11, 14));
        p.setPen(strokePen(light, 1.8));
        p.drawLine(QPointF(13.5, 17.5), QPointF(19, 17.5));
    });
}

// Message box icons: a round or triangular badge with a glyph.
void makeMessageIcon(const char* name, const QColor& from, const QColor& to, const QString& glyph, bool triangle)
{
    QImage image = canvas(40, 40);
    QPainter painter(&image);
    antialias(painter);
    QLinearGradient fill(0, 0, 40, 40);
    fill.setColorAt(0, from);
    fill.setColorAt(1, to);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    QPointF centre(20, 20);
    if (triangle) {
        QPainterPath shape;
        shape.moveTo(20, 3);
        shape.lineTo(38, 36);
        shape.lineTo(2, 36);
        shape.closeSubpath();
        // The outline uses the fill's own gradient, so it only rounds the corners and adds 1.5 all
        // round. The badge then spans 0.5 to 39.5 across and stays within the 40 wide picture.
        painter.setPen(QPen(fill, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(shape);
        // The glyph moves to the triangle's centre of gravity, (3 + 36 + 36) / 3 = 25, because at
        // the middle of the picture it would sit too close to the narrow top.
        centre = QPointF(20, 25);
    } else {
        painter.drawEllipse(QRectF(2, 2, 36, 36));
    }
    const QFont glyphFont = font(triangle ? 19 : 22, true);
    const QRectF bounds = QFontMetricsF(glyphFont).tightBoundingRect(glyph);
    QPainterPath text;
    text.addText(centre.x() - bounds.center().x(), centre.y() - bounds.center().y(), glyphFont, glyph);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPath(text);
    painter.end();
    save(image, name);
}

// The start button: ordinary, hovered, pressed, disabled ("start-a") and busy ("start-e").
void makeStartButton(const char* name, int kind)
{
    const QRectF r(0, 0, layout::kStartButton.width(), layout::kStartButton.height());
    QImage image = canvas(int(r.width()), int(r.height()));
    QPainter painter(&image);
    antialias(painter);
    // The order gives the numbers that main() passes as kind, 0 to 4, so both must change
    // together. A value outside this range would be drawn as Busy, the final else below.
    enum { Normal, Hover, Pressed, Disabled, Busy };
    // The free strip below the plate holds the shadow, which lies 3 lower. For a button 60 high
    // the plate spans 2 to 56 and the shadow ends at 59. Pressed, the plate reaches 58 and its
    // centre drops from 29 to 30; the icon and the text are placed from the plate, so they move
    // down with it.
    const QRectF plate = r.adjusted(2, 2, -2, kind == Pressed ? -2 : -4);
    QPainterPath path;
    path.addRoundedRect(plate, 14, 14);
    const QPointF iconCentre(plate.left() + 40, plate.center().y());

    if (kind == Normal || kind == Hover || kind == Pressed) {
        if (kind != Pressed) {
            QPainterPath shadow;
            shadow.addRoundedRect(plate.translated(0, 3), 14, 14);
            painter.fillPath(shadow, QColor(0, 0, 0, 90));
        }
        const int lighten = kind == Hover ? 115 : kind == Pressed ? 90 : 100;
        painter.fillPath(path, accent(plate.topLeft(), plate.bottomRight(), lighten));
        QLinearGradient gloss(0, plate.top(), 0, plate.center().y());
        gloss.setColorAt(0, QColor(255, 255, 255, kind == Pressed ? 20 : 60));
        gloss.setColorAt(1, QColor(255, 255, 255, 0));
        painter.fillPath(path, gloss);
        painter.setPen(QPen(QColor(255, 255, 255, 70), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(plate.adjusted(0.5, 0.5, -0.5, -0.5), 13.5, 13.5);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 245));
        painter.drawEllipse(iconCentre, 23, 23);
        QPainterPath triangle;
        triangle.moveTo(iconCentre + QPointF(-7, -11));
        triangle.lineTo(iconCentre + QPointF(-7, 11));
        triangle.lineTo(iconCentre + QPointF(12, 0));
        triangle.closeSubpath();
        painter.setPen(strokePen(kAccentTo, 2));
        painter.setBrush(accent(iconCentre + QPointF(-8, -10), iconCentre + QPointF(10, 10)));
        painter.drawPath(triangle);
        painter.setPen(Qt::white);
        painter.setFont(font(24, true));
        // The text's box starts 5 to the right of the white disc of radius 23 and ends 6 before
        // the plate's right edge, and the word is centred in what remains.
        painter.drawText(QRectF(iconCentre.x() + 28, plate.top(), plate.right() - iconCentre.x() - 34, plate.height()),
                         Qt::AlignCenter, QStringLiteral("START"));
    } else if (kind == Disabled) {
        painter.fillPath(path, QColor(0x23, 0x28, 0x35));
        painter.setPen(QPen(QColor(0x31, 0x38, 0x4b), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(plate.adjusted(0.5, 0.5, -0.5, -0.5), 13.5, 13.5);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x31, 0x38, 0x4b));
        painter.drawEllipse(iconCentre, 23, 23);
        QPainterPath triangle;
        triangle.moveTo(iconCentre + QPointF(-7, -11));
        triangle.lineTo(iconCentre + QPointF(-7, 11));
        triangle.lineTo(iconCentre + QPointF(12, 0));
        triangle.closeSubpath();
        painter.setPen(strokePen(QColor(0x23, 0x28, 0x35), 2));
        // The triangle has the plate's own colour, so it looks cut out of the disc. This state has
        // no gradient, gloss or shadow.
        painter.setBrush(QColor(0x23, 0x28, 0x35));
        painter.drawPath(triangle);
        painter.setPen(QColor(0x56, 0x5e, 0x76));
        painter.setFont(font(24, true));
        painter.drawText(QRectF(iconCentre.x() + 28, plate.top(), plate.right() - iconCentre.x() - 34, plate.height()),
                         Qt::AlignCenter, QStringLiteral("START"));
    } else {
        painter.fillPath(path, QColor(0x1e, 0x23, 0x31));
        painter.setPen(QPen(accent(plate.topLeft(), plate.bottomRight()), 2));
        painter.setBrush(Qt::NoBrush);
        // The pen is 2 wide, so an inset of 1 keeps the line inside the plate, and the radius of
        // 13 makes its outer side match the plate's 14.
        painter.drawRoundedRect(plate.adjusted(1, 1, -1, -1), 13, 13);
        // A ring that reads as "working"
        painter.setPen(strokePen(QColor(0x33, 0x3a, 0x4f), 5));
        painter.drawEllipse(iconCentre, 19, 19);
        // Conical gradients run anticlockwise from their start angle, here twelve o'clock, while
        // the arc below is drawn clockwise from there for 270 degrees. It therefore meets the
        // stops backwards: transparent at the top, full pink at three o'clock (stop 0.75), then
        // warming towards orange until it ends at nine o'clock.
        QConicalGradient sweep(iconCentre, 90);
        sweep.setColorAt(0, kAccentFrom);
        sweep.setColorAt(0.75, kAccentTo);
        sweep.setColorAt(1, QColor(kAccentTo.red(), kAccentTo.green(), kAccentTo.blue(), 0));
        painter.setPen(QPen(QBrush(sweep), 5, Qt::SolidLine, Qt::RoundCap));
        painter.drawArc(QRectF(iconCentre.x() - 19, iconCentre.y() - 19, 38, 38), 90 * 16, -270 * 16);
        const QRectF textBox(iconCentre.x() + 28, plate.top(), plate.right() - iconCentre.x() - 34, plate.height());
        const QString word = QStringLiteral("WORKING");
        painter.setPen(Qt::white);
        // "WORKING" is longer than "START", so it begins at 17 pixels and shrinks if the box is
        // too narrow.
        painter.setFont(fitted(font(17, true), word, textBox.width()));
        // Shortening the box by 14 at the bottom lifts the word by 7, and the smaller line below
        // drops by 12 in the same way, so the two stand one above the other.
        painter.drawText(textBox.adjusted(0, 0, 0, -14), Qt::AlignCenter, word);
        painter.setPen(kMutedColor);
        painter.setFont(font(11));
        painter.drawText(textBox.adjusted(0, 24, 0, 0), Qt::AlignCenter, QStringLiteral("please wait"));
    }
    painter.end();
    save(image, name);
}

}  // namespace

int main(int argc, char* argv[])
{
    // The platform is chosen while QGuiApplication is constructed, so this has to come first.
    // Offscreen lets the pictures be made without a display, and the application object must exist
    // before fonts can be measured or drawn.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // Without an argument the pictures go to the current folder. A folder that is named must
    // already exist, since saving an image does not create it.
    g_folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    // Draws the complete set once per scale. g_scale must change before the first picture of each
    // round, because canvas() and save() both read it.
    for (const int scale : {1, 2}) {
        g_scale = scale;
        makeLogo();
        makeBackground();
        makeListPanel();
        makePlayPanel();
        makeAddIcon();
        makeTrimIcon();
        makeEffectIcon();
        makeCircleIcon("about", QStringLiteral("i"), 17, 63);
        makeCircleIcon("help", QStringLiteral("?"), 17, 60);
        makeSeparator();
        makeWindowButtons();
        makePlayerButtons();
        makeSmallGlyphs();
        makeMessageIcon("question", kAccentFrom, kAccentTo, QStringLiteral("?"), false);
        makeMessageIcon("warning", QColor(0xff, 0xc1, 0x4d), QColor(0xf0, 0x8a, 0x24), QStringLiteral("!"), true);
        makeMessageIcon("error", QColor(0xff, 0x5f, 0x6d), QColor(0xc9, 0x2a, 0x4a), QStringLiteral("!"), false);
        makeMessageIcon("notice", QColor(0x5a, 0xa9, 0xff), QColor(0x3a, 0x6f, 0xe0), QStringLiteral("i"), false);
        // The numbers are the positions in makeStartButton()'s enum: normal, hovered, pressed,
        // disabled and busy.
        makeStartButton("start", 0);
        makeStartButton("start-h", 1);
        makeStartButton("start-p", 2);
        makeStartButton("start-a", 3);
        makeStartButton("start-e", 4);
    }
    return 0;
}
