#include "Catch/Island/TilePreview.h"

#include "Catch/Island/Checker.h"
#include "Catch/Island/IslandColors.h"
#include "Catch/Island/IslandText.h"
#include "Catch/Island/IslandTime.h"
#include "Catch/Island/PhotoFill.h"
#include "Catch/Island/Squiggle.h"
#include "Platform/Drawing/Blur.h"
#include "Platform/Drawing/ContinuousCorners.h"
#include "Platform/Drawing/DropShadow.h"
#include "Platform/Drawing/Layer.h"
#include "Platform/Drawing/PathTrim.h"
#include "Platform/Drawing/TabularText.h"
#include "Platform/Symbols/SymbolTable.h"
#include "ToolKit/Jobs/FileJobPlace.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace Catch {
namespace {

using Curve = Platform::Curve;

constexpr qreal kBar = 96;
constexpr qreal kBarHeight = 4;
constexpr qreal kLeastFill = 4;

qreal unit(qreal v) { return std::clamp<qreal>(v, 0, 1); }

// What every drawing of one preview shares.
struct Scene {
    const TilePreview& preview;
    QPainter& p;
    QRectF area;
    IslandTime& time;

    double L() const { return preview.level; }
    double lit() const { return unit(preview.level); }
    const QImage& photo() const { return *preview.facts.picture; }

    // A value of the preview's own that runs from 0 to 1 as the tile lights.
    double animated(const QString& name, const Curve& curve, double delay = 0) const
    {
        return time.value(preview.key + name, preview.lit ? 1 : 0, curve, delay, 0.0);
    }

    // The user's picture covering a rectangle, cut to it.
    void photoIn(const QRectF& rect, qreal opacity = 1) const
    {
        p.save();
        p.setClipRect(rect, Qt::IntersectClip);
        PhotoFill::paint(p, rect, photo(), opacity);
        p.restore();
    }

    void glow(qreal tintOpacity) const
    {
        QRadialGradient gradient(area.center(), 80);
        gradient.setColorAt(0, IslandColors::at(preview.tint, tintOpacity));
        gradient.setColorAt(1, IslandColors::black(0.3));
        p.fillRect(area, gradient);
    }
};

void drawFormat(const Scene& s, const QString& to)
{
    s.photoIn(s.area);
    QPainter& p = s.p;
    const QString from = TilePreview::formatFrom(s.preview.facts.ext);
    const QFont font = IslandText::font(9.5, QFont::ExtraBold, p.device(), 0.4);
    const qreal textWidth = std::max(IslandText::width(from, font, p.device()), IslandText::width(to, font, p.device()));
    constexpr qreal window = 13;
    const QRectF badge(s.area.left() + 6, s.area.bottom() - 6 - (window + 4), textWidth + 12, window + 4);
    const QPainterPath shape = Platform::ContinuousCorners::path(badge, 5);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(shape, IslandColors::black(0.62 * (1 - s.lit())));
    p.fillPath(shape, IslandColors::at(IslandColors::teal(), s.lit()));
    // A window one line high shows the old format at rest and the new one
    // lit; the two roll upwards through it.
    const QRectF view(badge.left() + 6, badge.top() + 2, textWidth, window);
    p.setClipRect(view, Qt::IntersectClip);
    const QColor color = s.L() > 0.5 ? IslandColors::ink() : QColor(Qt::white);
    const qreal line = IslandText::lineHeight(font, p.device());
    const qreal top = view.top() - window * s.L();
    for (int i = 0; i < 2; ++i) {
        const QRectF cell(view.left(), top + i * window + (window - line) / 2, view.width(), line);
        IslandText::draw(p, cell, {i == 0 ? from : to}, font, color, Qt::AlignHCenter);
    }
    p.restore();
}

void drawCounter(const Scene& s, qint64 limit)
{
    QPainter& p = s.p;
    s.glow(0.3);
    const TilePreview::Count count = TilePreview::count(s.preview.facts.bytes, limit);
    const double u = s.animated(QStringLiteral("count"), Curve::spring(0.7, 0.9));
    const double shown = count.start + (count.target - count.start) * u;
    const QString text = count.alreadyUnder ? QStringLiteral("Already under")
                                            : ToolKit::FileJobPlace::size(qint64(std::trunc(shown)));
    const QFont font = IslandText::font(18, QFont::Bold, p.device());
    const qreal line = IslandText::lineHeight(font, p.device());
    const qreal height = line + 6 + kBarHeight;
    const qreal top = s.area.center().y() - height / 2;
    const qreal width = Platform::TabularText::width(text, font, p.device());
    p.save();
    p.setPen(Qt::white);
    const qreal ascent = QFontMetricsF(font, p.device()).ascent();
    Platform::TabularText::draw(p, QPointF(s.area.center().x() - width / 2, top + ascent), text, font);
    const QRectF bar(s.area.center().x() - kBar / 2, top + line + 6, kBar, kBarHeight);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(Platform::ContinuousCorners::pill(bar), IslandColors::white(0.14));
    const qreal fill = TilePreview::counterFill(count, limit, s.L());
    p.fillPath(Platform::ContinuousCorners::pill(QRectF(bar.left(), bar.top(), fill, kBarHeight)), s.preview.tint);
    p.restore();
}

void drawResize(const Scene& s, const QString& label)
{
    QPainter& p = s.p;
    p.fillRect(s.area, IslandColors::black(0.3));
    const QSizeF size(std::max<qreal>(0, s.area.width() - 68 * s.L()), std::max<qreal>(0, s.area.height() - 28 * s.L()));
    const QRectF frame(s.area.center().x() - size.width() / 2, s.area.center().y() - size.height() / 2, size.width(),
                       size.height());
    const qreal radius = 5 * s.lit();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipPath(Platform::ContinuousCorners::path(frame, radius), Qt::IntersectClip);
    s.photoIn(frame);
    p.restore();
    Platform::ContinuousCorners::innerBorder(p, frame, radius, 1.5, IslandColors::white(0.75 * s.lit()));
    if (s.lit() <= 0)
        return;
    const QFont font = IslandText::font(9, QFont::Bold, p.device());
    const qreal line = IslandText::lineHeight(font, p.device());
    const QSizeF tag(IslandText::width(label, font, p.device()) + 10, line + 2);
    const QRectF capsule(s.area.right() - 5 - tag.width(), s.area.bottom() - 5 - tag.height(), tag.width(),
                         tag.height());
    p.save();
    p.setOpacity(p.opacity() * s.lit());
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(Platform::ContinuousCorners::pill(capsule), IslandColors::black(0.55));
    IslandText::draw(p, capsule.adjusted(5, 1, -5, -1), {label}, font, Qt::white);
    p.restore();
}

void drawSqueeze(const Scene& s)
{
    QPainter& p = s.p;
    const qreal w = s.area.width();
    const qreal h = s.area.height();
    p.save();
    p.setClipRect(s.area, Qt::IntersectClip);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(IslandColors::white(0.06), 4));
    for (qreal x = -h; x < w; x += 10)
        p.drawLine(QPointF(s.area.left() + x, s.area.top() + h), QPointF(s.area.left() + x + h, s.area.top()));
    const qreal scale = 1 - 0.28 * s.L();
    const QPointF c = s.area.center();
    const QRectF squeezed(c.x() - w * scale / 2, c.y() - h * scale / 2, w * scale, h * scale);
    if (scale > 0)
        s.photoIn(squeezed);
    p.restore();
}

void drawCutout(const Scene& s)
{
    QPainter& p = s.p;
    const double c = unit(s.animated(QStringLiteral("cut"), Curve::ease(0.6)));
    Checker::paint(p, s.area);
    if (s.preview.facts.cutout && !s.preview.facts.cutout->isNull()) {
        p.save();
        p.setClipRect(s.area, Qt::IntersectClip);
        PhotoFill::paint(p, s.area, *s.preview.facts.cutout);
        p.restore();
    }
    if (c >= 1)
        return;
    if (c <= 0) {
        s.photoIn(s.area);
        return;
    }
    // The photo fades and blurs away over the subject.
    Platform::Layer photo(s.area, p);
    photo.painter().setClipRect(s.area);
    PhotoFill::paint(photo.painter(), s.area, s.photo());
    photo.end();
    photo.setImage(Platform::Blur::gaussian(photo.image(), 3 * c * photo.scale()));
    p.save();
    p.setClipRect(s.area, Qt::IntersectClip);
    photo.drawOnto(p, 1 - c);
    p.restore();
}

void drawPin(const Scene& s)
{
    QPainter& p = s.p;
    s.photoIn(s.area);
    const qreal opacity = 1 - s.lit();
    if (opacity <= 0)
        return;
    const qreal scale = std::max(1 - 0.6 * s.L(), 0.01);
    constexpr qreal diameter = 22;
    const QPointF centre = s.area.center() + QPointF(12 * s.L(), -24 * s.L());
    const QRectF disc(centre.x() - diameter * scale / 2, centre.y() - diameter * scale / 2, diameter * scale,
                      diameter * scale);
    QPainterPath circle;
    circle.addEllipse(disc);
    p.save();
    p.setOpacity(p.opacity() * opacity);
    Platform::DropShadow::draw(p, circle, IslandColors::black(0.4), 4, QPointF(0, 2));
    p.setRenderHint(QPainter::Antialiasing);
    // The symbol's two colours: the pin white on a red disc.
    p.fillPath(circle, IslandColors::pinRed());
    Platform::SymbolTable::shared().draw(p, QStringLiteral("mappin.circle.fill"), disc, 15 * scale, Qt::white);
    p.restore();
}

void drawPage(const Scene& s)
{
    QPainter& p = s.p;
    p.fillRect(s.area, IslandColors::black(0.3));
    const qreal L = s.L();
    const QSizeF photo(std::max<qreal>(0, s.area.width() - 90 * L), std::max<qreal>(0, s.area.height() - 28 * L));
    const QSizeF sheet(photo.width() + 10 * L, photo.height() + 20 * L);
    const QRectF page(s.area.center().x() - sheet.width() / 2, s.area.center().y() - sheet.height() / 2,
                      sheet.width(), sheet.height());
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipPath(Platform::ContinuousCorners::path(page, 3 * s.lit()), Qt::IntersectClip);
    p.fillPath(Platform::ContinuousCorners::path(page, 3), Qt::white);
    s.photoIn(QRectF(page.left() + 5 * L, page.top() + 6 * L, photo.width(), photo.height()));
    p.restore();
}

void drawPen(const Scene& s)
{
    QPainter& p = s.p;
    s.photoIn(s.area);
    const double drawn = unit(s.animated(QStringLiteral("pen"), Curve::ease(0.7)));
    if (drawn <= 0)
        return;
    const QPainterPath stroke = Platform::PathTrim::trimmed(Squiggle::path(s.area.adjusted(10, 10, -10, -10)), 0, drawn);
    QPen pen(IslandColors::penYellow(), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(stroke);
    p.restore();
}

void drawRead(const Scene& s)
{
    QPainter& p = s.p;
    s.photoIn(s.area);
    p.fillRect(s.area, IslandColors::black(0.45 * s.lit()));
    constexpr qreal widths[] = {70, 52, 62};
    constexpr qreal height = 5;
    constexpr qreal spacing = 5;
    const qreal total = 3 * height + 2 * spacing;
    qreal y = s.area.center().y() - total / 2;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    for (int n = 0; n < 3; ++n) {
        const double grown = s.animated(QStringLiteral("read%1").arg(n), Curve::spring(0.4, 0.8), 0.08 * n);
        const qreal width = widths[n] * std::max(grown, 0.001);
        p.fillPath(Platform::ContinuousCorners::pill(QRectF(s.area.left() + 10, y, width, height)),
                   IslandColors::white(0.9));
        y += height + spacing;
    }
    p.restore();
}

void drawFrame(const Scene& s)
{
    QPainter& p = s.p;
    QLinearGradient gradient(s.area.topLeft(), s.area.bottomRight());
    gradient.setColorAt(0, IslandColors::teal());
    gradient.setColorAt(1, IslandColors::frameOrange());
    p.fillRect(s.area, gradient);
    const qreal inset = 9 * s.L();
    const QRectF framed = s.area.adjusted(inset, inset, -inset, -inset);
    if (framed.isEmpty())
        return;
    const QPainterPath shape = Platform::ContinuousCorners::path(framed, 6 * s.lit());
    Platform::DropShadow::draw(p, shape, IslandColors::black(0.35 * s.lit()), 6, QPointF(0, 3));
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipPath(shape, Qt::IntersectClip);
    s.photoIn(framed);
    p.restore();
}

void drawGlyph(const Scene& s)
{
    QPainter& p = s.p;
    s.glow(0.28);
    // The symbol grows as the tile lights; the light's own spring gives it
    // a little bounce.
    const qreal size = 30 * (1 + 0.15 * s.L());
    Platform::SymbolTable::shared().draw(p, s.preview.symbol, QRectF(s.area.center() - QPointF(size, size), QSizeF(2 * size, 2 * size)),
                                         size, s.preview.tint);
}

} // namespace

QString TilePreview::formatFrom(const QString& ext)
{
    if (ext.isEmpty())
        return QStringLiteral("FILE");
    const QString upper = ext.toUpper();
    return upper == u"JPEG" ? QStringLiteral("JPG") : upper;
}

TilePreview::Kind TilePreview::drawing(const NotchCatalog::Preview& kind, const FileFacts& facts)
{
    if (!facts.picture || facts.picture->isNull())
        return kind.kind == Kind::counter ? Kind::counter : Kind::glyph;
    return kind.kind;
}

TilePreview::Count TilePreview::count(qint64 bytes, qint64 limit)
{
    if (bytes < 1)
        return {4.0 * double(limit), double(limit), false};
    if (limit >= bytes)
        return {double(bytes), double(bytes), true};
    return {double(bytes), double(limit), false};
}

qreal TilePreview::counterFill(const Count& count, qint64 limit, double level)
{
    const qreal share = count.start > 0 ? kBar * double(limit) / count.start : kBar;
    const qreal width = kBar + (std::max(share, kLeastFill) - kBar) * level;
    return std::clamp(width, kLeastFill, kBar);
}

void TilePreview::paint(QPainter& painter, const QRectF& area, IslandTime& time) const
{
    if (area.isEmpty())
        return;
    const Scene scene{*this, painter, area, time};
    painter.save();
    painter.setClipRect(area, Qt::IntersectClip);
    switch (drawing(kind, facts)) {
    case Kind::format: drawFormat(scene, kind.text); break;
    case Kind::counter: drawCounter(scene, kind.limit); break;
    case Kind::resize: drawResize(scene, kind.text); break;
    case Kind::squeeze: drawSqueeze(scene); break;
    case Kind::cutout: drawCutout(scene); break;
    case Kind::pin: drawPin(scene); break;
    case Kind::page: drawPage(scene); break;
    case Kind::pen: drawPen(scene); break;
    case Kind::read: drawRead(scene); break;
    case Kind::frame: drawFrame(scene); break;
    case Kind::glyph: drawGlyph(scene); break;
    }
    painter.restore();
}

} // namespace Catch
