/*
 * Composes one frame in two passes over the same image. The first works in desk points through the
 * camera's crop: the desk and its softened copy, the island with its glass, the dragged files, the
 * pointer. The second works in 1920 × 1080 frame points, which the camera doesn't move: the blur
 * behind the end card, the caption, the card itself. Rendering takes the caption's opacity and the
 * end progress from members, and the cache carries the caption's bubble from frame to frame.
 */
#include "CatchApp/Film/Frame/FilmFrame.h"

#include "Catch/Island/NotchStage.h"
#include "Catch/Panel/FilmClock.h"
#include "Catch/Panel/NotchModel.h"
#include "Catch/Panel/NotchMotion.h"
#include "CatchApp/Film/Frame/ArrowShape.h"
#include "Platform/Drawing/Blur.h"
#include "Platform/Drawing/ContinuousCorners.h"
#include "Platform/Drawing/DropShadow.h"
#include "Platform/Drawing/Layer.h"
#include "Platform/Drawing/PixelFont.h"
#include "Platform/Drawing/RoundedFont.h"
#include "Platform/Drawing/UnevenCorners.h"
#include "Platform/Symbols/SymbolTable.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace CatchApp {
namespace {

QColor frameRgb(double r, double g, double b, double a = 1) { return QColor::fromRgbF(r, g, b, a); }

QFont frameSystemFont(const QPainter& painter, qreal size, QFont::Weight weight)
{
    return Platform::PixelFont::make(QStringLiteral("Inter"), size, weight, painter.device());
}

// Pictures, badge and label go into one layer first, so the opacity and the shadow apply to them
// as a single shape. Faded one by one, the overlapping pictures would show through each other.
void drawFilmGhost(QPainter& painter, const FilmFrame::GhostDrawing& ghost)
{
    if (ghost.pictures.isEmpty() && !ghost.label)
        return;
    const QRectF box = ghost.rect;
    const QFont labelFont = frameSystemFont(painter, 11.5, QFont::Medium);
    const QFontMetricsF labelMetrics(labelFont, painter.device());
    const qreal labelHeight = ghost.label ? labelMetrics.height() + 2 : 0;
    const qreal columnHeight = box.height() + (ghost.label ? 4 + labelHeight : 0);
    // The shift by 10 roughly offsets the centring of the taller column: with a label height of 16
    // the column is 20 taller than the box, and the pictures stay exactly where they would be
    // without a label.
    const QPointF centre(box.center().x(), box.center().y() + (ghost.label ? 10 : 0));
    const QRectF stack(centre.x() - box.width() / 2, centre.y() - columnHeight / 2, box.width(), box.height());

    QRectF region = QRectF(stack).adjusted(-40, -40, 50, 40 + labelHeight);
    Platform::Layer layer(region, painter);
    QPainter& p = layer.painter();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const qsizetype shown = std::min<qsizetype>(3, ghost.pictures.size());
    // Drawn from back to front, so the first picture ends up on top, upright and centred. The
    // third lies 12 to the right and 8 up, turned by 14 degrees.
    for (qsizetype i = shown - 1; i >= 0; --i) {
        const QImage& picture = ghost.pictures.at(i);
        if (picture.isNull())
            continue;
        QSizeF fitted = picture.size().toSizeF();
        fitted.scale(stack.size(), Qt::KeepAspectRatio);
        p.save();
        p.translate(stack.center() + QPointF(6 * i, -4 * i));
        p.rotate(7 * i);
        p.drawImage(QRectF(-fitted.width() / 2, -fitted.height() / 2, fitted.width(), fitted.height()), picture);
        p.restore();
    }
    if (ghost.pictures.size() >= 2) {
        const QFont countFont = frameSystemFont(p, 13, QFont::Bold);
        // The badge counts the whole list, not just the three shown: five files give three
        // pictures and a "5".
        const QString count = QString::number(ghost.pictures.size());
        // The disc is at least 22 across and grows with the number, so a count 20 wide gets a disc
        // of 30.
        const qreal side = std::max<qreal>(22, QFontMetricsF(countFont, p.device()).horizontalAdvance(count) + 10);
        const QPointF corner = stack.topRight() + QPointF(10, -8);
        const QRectF disc(corner.x() - side / 2, corner.y() - side / 2, side, side);
        p.setPen(Qt::NoPen);
        p.setBrush(frameRgb(1.0, 0.27, 0.23));
        p.drawEllipse(disc);
        p.setFont(countFont);
        p.setPen(Qt::white);
        p.drawText(disc, Qt::AlignCenter, count);
    }
    if (ghost.label) {
        // The tag is capped at 400, and the text is shortened to the width inside its padding of 6
        // on each side, which keeps both ends of the name in view.
        const qreal width = std::min<qreal>(labelMetrics.horizontalAdvance(*ghost.label) + 12, 400);
        const QRectF tag(centre.x() - width / 2, stack.bottom() + 4, width, labelHeight);
        p.setPen(Qt::NoPen);
        p.setBrush(frameRgb(0.05, 0.42, 0.38));
        p.drawPath(Platform::ContinuousCorners::path(tag, 4));
        p.setFont(labelFont);
        p.setPen(Qt::white);
        p.drawText(tag, Qt::AlignCenter, labelMetrics.elidedText(*ghost.label, Qt::ElideMiddle, width - 12));
    }
    layer.end();
    painter.save();
    // Multiplied into the painter's own opacity, so a fade set by the caller still holds.
    painter.setOpacity(painter.opacity() * ghost.opacity);
    Platform::DropShadow::draw(painter, layer, frameRgb(0, 0, 0, 0.30), 8, QPointF(0, 4));
    layer.drawOnto(painter);
    painter.restore();
}

void drawFilmPointer(QPainter& painter, const QPointF& at, bool copy)
{
    painter.save();
    painter.translate(at);
    // The box starts up and left of the pointer's position to make room for the white rim. The tip
    // of the inset black arrow lands at about (0.55, 0.35), within a point of the position.
    const QRectF box(-1.6, -2.2, 15, 22);
    const QPainterPath white = ArrowShape{}.path(box);
    Platform::DropShadow::draw(painter, white, frameRgb(0, 0, 0, 0.35), 1.5, QPointF(0, 1));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPath(white);
    painter.setBrush(Qt::black);
    painter.drawPath(ArrowShape{1.6}.path(box));
    if (copy) {
        const QRectF badge(9, 15, 17, 17);
        painter.setBrush(Qt::white);
        painter.drawEllipse(badge);
        painter.setBrush(frameRgb(0.16, 0.75, 0.29));
        painter.drawEllipse(badge.adjusted(1.5, 1.5, -1.5, -1.5));
        Platform::SymbolTable::shared().draw(painter, QStringLiteral("plus"), badge, 11, Qt::white);
    }
    painter.restore();
}

// The caption's lines: its own line breaks, then words wrapped within the width.
QStringList captionLines(const QString& text, const QFontMetricsF& metrics, qreal width)
{
    QStringList lines;
    for (const QString& paragraph : text.split(u'\n')) {
        QString line;
        for (const QString& word : paragraph.split(u' ')) {
            const QString longer = line.isEmpty() ? word : line + u' ' + word;
            // The check for an empty line lets a word wider than the limit stand alone on its
            // line, without a blank line before it. Such a word isn't broken.
            if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
                lines << line;
                line = word;
            } else {
                line = longer;
            }
        }
        // Added even when empty, so two line breaks in a row keep their blank line.
        lines << line;
    }
    return lines;
}

// The caption's bubble as a picture at the frame's scale, made once per text:
// lines centred, 4 points further apart than the font's own spacing, inside
// padding of 30 and 16, at most 1500 wide.
const QImage& captionBubble(FilmFrame::Cache& cache, const QString& text, qreal scale)
{
    if (cache.captionText == text && cache.captionScale == scale && !cache.caption.isNull())
        return cache.caption;
    // Measuring on a one-pixel image with a ratio of 1 gives sizes in frame points; the bubble's
    // own pixel ratio does the scaling later.
    QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    const QFont font = Platform::RoundedFont::make(40, QFont::DemiBold, &probe);
    const QFontMetricsF metrics(font, &probe);
    const QStringList lines = captionLines(text, metrics, 1500 - 60);
    qreal widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const qreal step = metrics.lineSpacing() + 4;
    // Each line counts a full step and the gap after the last is taken off again: two lines with a
    // spacing of 48 give 2 × 52 - 4 + 32 = 132.
    const QSizeF size(std::min<qreal>(widest, 1440) + 60, lines.size() * step - 4 + 32);
    QImage bubble(std::ceil(size.width() * scale), std::ceil(size.height() * scale), QImage::Format_ARGB32_Premultiplied);
    bubble.setDevicePixelRatio(scale);
    bubble.fill(Qt::transparent);
    {
        QPainter p(&bubble);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(frameRgb(0, 0, 0, 0.62));
        p.drawPath(Platform::ContinuousCorners::path(QRectF(QPointF(), size), 22));
        p.setFont(font);
        p.setPen(Qt::white);
        qreal y = 16;
        for (const QString& line : lines) {
            p.drawText(QRectF(30, y, size.width() - 60, metrics.lineSpacing()), Qt::AlignHCenter | Qt::AlignVCenter, line);
            y += step;
        }
    }
    // The cache holds one bubble, so a new text or scale replaces it. The reference returned leads
    // into the cache and shows the new picture after such a change.
    cache.captionText = text;
    cache.captionScale = scale;
    cache.caption = bubble;
    return cache.caption;
}

void drawEndCard(QPainter& painter, double end, const QImage& icon)
{
    // The shade has its own alpha, up to 0.8, and is drawn before the opacity and scale below, so
    // it covers the full frame throughout.
    painter.fillRect(QRectF(0, 0, 1920, 1080), frameRgb(0, 0, 0, 0.8 * end));
    const QFont name = Platform::RoundedFont::make(92, QFont::Bold, painter.device());
    const QFont tagline = Platform::RoundedFont::make(38, QFont::Medium, painter.device());
    const QFontMetricsF nameMetrics(name, painter.device());
    const QFontMetricsF taglineMetrics(tagline, painter.device());
    const qreal iconHeight = icon.isNull() ? 0 : 250 + 22;
    // The total height centres the column about the frame's middle. Without an icon its 272 points
    // drop out, and the two texts are centred alone.
    const qreal height = iconHeight + nameMetrics.height() + 22 + taglineMetrics.height();
    painter.save();
    painter.setOpacity(std::clamp(end, 0.0, 1.0));
    painter.translate(960, 540);
    // The card grows from 0.96 to full size about the frame's centre: at half progress it is at
    // 0.98.
    const qreal scale = 0.96 + 0.04 * end;
    painter.scale(scale, scale);
    qreal y = -height / 2;
    if (!icon.isNull()) {
        const QRectF where(-125, y, 250, 250);
        QPainterPath square;
        // The shadow is cast by a rounded square of 210 inside the icon's 250, not by the icon's
        // own pixels.
        square.addRoundedRect(where.adjusted(20, 20, -20, -20), 40, 40);
        Platform::DropShadow::draw(painter, square, frameRgb(0, 0, 0, 0.4), 30, QPointF(0, 16));
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(where, icon);
        y += 250 + 22;
    }
    painter.setFont(name);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(-960, y, 1920, nameMetrics.height()), Qt::AlignCenter, QStringLiteral("Kesp"));
    y += nameMetrics.height() + 22;
    painter.setFont(tagline);
    painter.setPen(frameRgb(1, 1, 1, 0.85));
    painter.drawText(QRectF(-960, y, 1920, taglineMetrics.height()), Qt::AlignCenter,
                     QStringLiteral("Drag any file to the notch. It's done."));
    painter.restore();
}

} // namespace

// How far the island has grown from the notch's height towards 384, from 0 to 1: a notch of 32 and
// an island of 208 give 176 / 352 = 0.5. A notch of 384 or more returns early, as the divisor
// would be zero or negative.
double FilmFrame::opening(double notchHeight, double islandHeight)
{
    if (notchHeight >= 384)
        return 0;
    return std::clamp((islandHeight - notchHeight) / (384 - notchHeight), 0.0, 1.0);
}

// The radius goes from 12 to 34 and gets there early, at an opening of about 0.77; at 0.5 it is
// 26.3.
double FilmFrame::glassRadius(double opening) { return std::min(1.3 * opening, 1.0) * 22 + 12; }

// The caption starts to show 0.12 before its start and is gone 0.3 after its end, with ramps of
// 0.14. For 2 to 5 it rises from 1.88 to 2.02 and falls from 5.16 to 5.3. The smaller ramp wins,
// so a very short caption may never reach full opacity.
double FilmFrame::captionOpacity(double start, double end, double t)
{
    if (t < start - 0.12 || t > end + 0.3)
        return 0;
    return std::min({1.0, (t - (start - 0.12)) / 0.14, ((end + 0.3) - t) / 0.14});
}

// Eased progress over 0.9 from the end card's start, and 0 when there is none. The two limits skip
// the curve and come back as exactly 0 and 1.
double FilmFrame::endProgress(std::optional<double> end, double t)
{
    if (!end)
        return 0;
    const double u = std::clamp((t - *end) / 0.9, 0.0, 1.0);
    return (u == 0 || u == 1) ? u : Catch::FilmClock::bezier(u, 0.42, 0, 0.58, 1);
}

void FilmFrame::render(QImage& target, Cache& cache) const
{
    // Taken from the width alone: a target 3840 wide gives 2, and its height should follow the
    // same 16:9 shape.
    const qreal frameScale = target.width() / 1920.0;
    target.fill(Qt::black);

    // The scene in desk points, seen through the camera. The camera's scale
    // is the picture's pixel density, so the island's own layers and text
    // are drawn at the density they are shown at, not enlarged afterwards.
    const qreal s = 1920 / crop.width();
    // Set before the painter begins, since that is when it takes up the ratio. A crop 960 wide
    // gives s = 2, so a target 1920 wide has two pixels per desk point.
    target.setDevicePixelRatio(s * frameScale);
    QPainter painter(&target);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(-crop.left(), -crop.top());
    const QRectF deskRect(0, 0, 1512, 982);
    if (desk)
        painter.drawImage(deskRect, *desk);
    if (focus > 0.001) {
        // The softened desk and the shade fade in over the sharp one. The opacity goes back to 1
        // afterwards, or the island and the pointer would fade too.
        painter.setOpacity(focus);
        if (softened)
            painter.drawImage(deskRect, *softened);
        if (shade)
            painter.drawImage(deskRect, *shade);
        painter.setOpacity(1);
    }
    if (model && motion && film && stage) {
        const double notchHeight = model->notch().size.height();
        const Catch::Liquid& liquid = motion->liquid();
        const double d = opening(notchHeight, liquid.height);
        const double done = model->face() == Catch::NotchModel::Face::done ? 1 : 0;
        const double doneFade =
            film->value(QStringLiteral("face.done"), done, Platform::Curve::ease(0.22), 0, done);
        // The glass comes with the opening and leaves as the done face fades in: an opening of 0.8
        // and a fade of 0.25 give 0.6.
        const double glass = d * (1 - doneFade);
        if (glass > 0.01 && blurred) {
            const double r = glassRadius(d);
            const QRectF body(756 - liquid.width / 2, 0, liquid.width, liquid.height);
            painter.save();
            // The blurred desk is drawn at the desk's own position and cut to the island's
            // outline, so it lines up with the sharp desk around it. Drawing it before the stage
            // keeps it behind the island's content.
            painter.setClipPath(Platform::UnevenCorners::path(body, {0, 0, r, r}), Qt::IntersectClip);
            painter.setOpacity(glass);
            painter.drawImage(deskRect, *blurred);
            painter.restore();
        }
        painter.save();
        // Puts the stage's x of 430 on 756, the middle of the desk.
        painter.translate(326, 0);
        stage->draw(painter);
        painter.restore();
    }
    if (ghost)
        drawFilmGhost(painter, *ghost);
    drawFilmPointer(painter, pointer, copy);
    // The painter has to end before the ratio changes. Beginning again resets its state, so the
    // hints are set anew and the crop's offset is gone.
    painter.end();
    target.setDevicePixelRatio(1);
    painter.begin(&target);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(frameScale, frameScale);

    // While the end card comes in, the scene behind it blurs with it.
    if (end > 0.001) {
        // The radius is in target pixels and follows the camera's zoom: full progress at s = 2 and
        // a frame scale of 1 gives 28. Under half a pixel the blur is skipped.
        const qreal radius = end * 14 * s * frameScale;
        if (radius > 0.5) {
            painter.end();
            const int reduce = 4;
            // Blurring a quarter-size copy with a quarter of the radius, 7 instead of 28, costs
            // far less, and the blur hides the lost detail.
            QImage small = target.scaled(std::max(1, target.width() / reduce), std::max(1, target.height() / reduce),
                                         Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            small = Platform::Blur::gaussian(small, radius / reduce);
            painter.begin(&target);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            // Drawn before the scale is set again, so the rectangle is in pixels and replaces the
            // whole frame.
            painter.drawImage(QRectF(0, 0, target.width(), target.height()), small);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            painter.scale(frameScale, frameScale);
        }
    }

    // Drawn after the blur, so the caption stays sharp. Its bottom edge stays at 1016 and more
    // lines grow upwards: a bubble 132 high starts at 884. The end card comes later and dims it.
    if (caption && captionAlpha > 0) {
        const QImage& bubble = captionBubble(cache, *caption, frameScale);
        const QSizeF size = bubble.deviceIndependentSize();
        painter.setOpacity(std::min(1.0, captionAlpha));
        painter.drawImage(QRectF(960 - size.width() / 2, 1016 - size.height(), size.width(), size.height()), bubble);
        painter.setOpacity(1);
    }
    if (end > 0.001)
        drawEndCard(painter, end, icon);
}

} // namespace CatchApp
