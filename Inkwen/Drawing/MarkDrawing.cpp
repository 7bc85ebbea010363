// Drawing one mark, and a whole sheet, in picture pixels (y downwards).
#include "Inkwen/Model/Mark.h"
#include "Inkwen/Model/Sheet.h"

#include "Inkwen/Drawing/PatchCache.h"
#include "Inkwen/Drawing/TextLayout.h"
#include "Inkwen/Geometry/Shapes.h"

#include <QColorSpace>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace Inkwen {
namespace {

constexpr double kHighlighterOpacity = 0.42;

void drawArrow(QPainter& p, const Mark& mark, const QPen& pen, double unit)
{
    const ArrowHead head = arrowHead(mark.points[0], mark.points[1], mark.lineWidth(unit), unit);
    p.setPen(pen);
    p.drawLine(mark.points[0], head.shaftEnd);
    QPainterPath triangle;
    triangle.setFillRule(Qt::WindingFill);
    triangle.moveTo(head.tip);
    triangle.lineTo(head.wing1);
    triangle.lineTo(head.wing2);
    triangle.closeSubpath();
    p.fillPath(triangle, pen.color());
}

void drawPen(QPainter& p, const Mark& mark, const QPen& pen, double unit)
{
    const auto& pts = mark.points;
    if (pts.size() == 1) {
        const double r = mark.lineWidth(unit) / 2;
        p.setPen(Qt::NoPen);
        p.setBrush(pen.color());
        p.drawEllipse(pts[0], r, r);
        return;
    }
    QPainterPath path(pts[0]);
    for (qsizetype i = 1; i + 1 < pts.size(); ++i)
        path.quadTo(pts[i], (pts[i] + pts[i + 1]) / 2);
    path.lineTo(pts.last());
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void drawText(QPainter& p, const Mark& mark)
{
    const TextLayout layout(mark.text, mark.size, QFont::DemiBold, MarkColors::color(mark.style.color));
    if (mark.style.backing) {
        const double margin = std::round(mark.size * 0.32);
        const QRectF box = QRectF(mark.points[0], layout.size()).adjusted(-margin, -margin, margin, margin);
        const double radius = std::max(0.0, std::min({box.height() / 2, box.width() / 2, mark.size * 0.28}));
        QPainterPath plate;
        plate.setFillRule(Qt::WindingFill);
        plate.addRoundedRect(box, radius, radius);
        p.fillPath(plate, MarkColors::color(MarkColors::contrast(mark.style.color)));
    }
    layout.draw(p, mark.points[0]);
}

// The figures of Inter's display cut, hinted: narrower than the text cut's,
// so two digits keep whole stems in a small disc instead of smearing into
// each other.
QFont stepFont(const Mark& mark, const QString& digits, double dpi)
{
    const double k = digits.size() == 1 ? 1.2 : digits.size() == 2 ? 0.95 : 0.7;
    QFont font = TextLayout::font(std::max(mark.size * k, 1.0), QFont::Bold, dpi);
    font.setFamily(QStringLiteral("Inter Display"));
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

void drawStep(QPainter& p, const Mark& mark, int number, double unit)
{
    const double r = mark.size;
    const QPointF c = mark.points[0];
    p.setPen(Qt::NoPen);
    p.setBrush(MarkColors::color(MarkColors::contrast(mark.style.color)));
    p.drawEllipse(c, r, r);
    const double inner = r - std::max(1.5 * unit, 0.1 * r);
    if (inner > 0) {
        p.setBrush(MarkColors::color(mark.style.color));
        p.drawEllipse(c, inner, inner);
    }
    const QString digits = QString::number(number);
    const QPaintDevice* device = p.device();
    const QFont font = stepFont(mark, digits, device ? device->logicalDpiY() : 72);
    const QFontMetricsF metrics(font, device);
    p.setFont(font);
    p.setPen(MarkColors::color(MarkColors::contrast(mark.style.color)));
    // The origin on a whole pixel of the device, so the digits' stems land on
    // pixels and read crisp even in a small disc.
    const QPointF origin(c.x() - metrics.horizontalAdvance(digits) / 2, c.y() + metrics.capHeight() / 2);
    const QPointF device0 = p.transform().map(origin);
    p.drawText(p.transform().inverted().map(QPointF(std::round(device0.x()), std::round(device0.y()))), digits);
}

void drawHidden(QPainter& p, const Mark& mark, const Picture& picture, PatchCache& patches, double unit,
                DrawTarget target)
{
    const QRectF region = pixelSnappedRect(mark.rect(), picture.pixelSize(), 0);
    if (region.width() < 1 || region.height() < 1)
        return;
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (target == DrawTarget::exported)
        p.setCompositionMode(QPainter::CompositionMode_Source);
    if (const auto patch = patches.patch(mark.kind, picture.id, picture.image, unit, region))
        p.drawImage(region, *patch);
    else
        p.fillRect(region, QColor::fromRgbF(0.5f, 0.5f, 0.5f, 1.0f));
}

} // namespace

QList<Platform::PaintedText> Mark::texts(int stepNumber, double dpi) const
{
    if (points.isEmpty())
        return {};
    if (kind == MarkKind::step) {
        const QString digits = QString::number(stepNumber);
        const QRectF disc(points[0].x() - size, points[0].y() - size, 2 * size, 2 * size);
        return {{.rect = disc, .text = digits, .font = stepFont(*this, digits, dpi), .alignment = Qt::AlignCenter}};
    }
    if (kind != MarkKind::text)
        return {};
    const TextLayout layout(text, size);
    QList<Platform::PaintedText> lines;
    for (qsizetype i = 0; i < layout.lines().size(); ++i) {
        const QRectF line(points[0].x(), points[0].y() + double(i) * layout.lineHeight(), layout.size().width(),
                          layout.lineHeight());
        lines.append({.rect = line,
                      .text = layout.lines().at(i),
                      .font = TextLayout::font(size, QFont::DemiBold, dpi),
                      .alignment = Qt::AlignLeft | Qt::AlignTop});
    }
    return lines;
}

void Mark::draw(QPainter& p, int stepNumber, const Picture& picture, PatchCache& patches, double unit,
                DrawTarget target) const
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const QColor color = MarkColors::color(style.color);
    QPen pen(color, lineWidth(unit), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (kind) {
    case MarkKind::arrow:
        if (points.size() >= 2)
            drawArrow(p, *this, pen, unit);
        break;
    case MarkKind::line:
        if (points.size() >= 2)
            p.drawLine(points[0], points[1]);
        break;
    case MarkKind::rectangle:
        if (style.filled)
            p.fillRect(rect(), color);
        else
            p.drawRect(rect());
        break;
    case MarkKind::ellipse:
        if (style.filled) {
            p.setPen(Qt::NoPen);
            p.setBrush(color);
        }
        p.drawEllipse(rect());
        break;
    case MarkKind::highlighter:
        if (points.size() >= 2) {
            pen.setColor(MarkColors::color(style.color, kHighlighterOpacity));
            pen.setCapStyle(Qt::FlatCap);
            p.setPen(pen);
            p.drawLine(points[0], points[1]);
        }
        break;
    case MarkKind::pen:
        if (!points.isEmpty())
            drawPen(p, *this, pen, unit);
        break;
    case MarkKind::text:
        if (!points.isEmpty())
            drawText(p, *this);
        break;
    case MarkKind::step:
        if (!points.isEmpty())
            drawStep(p, *this, stepNumber, unit);
        break;
    case MarkKind::blur:
    case MarkKind::pixelate:
        if (points.size() >= 2)
            drawHidden(p, *this, picture, patches, unit, target);
        break;
    }
    p.restore();
}

QImage Sheet::render(PatchCache& patches) const
{
    const QSize size = picture.pixelSize();
    if (size.width() < 1 || size.height() < 1)
        return {};
    QImage canvas(size, Picture::format);
    if (canvas.isNull())
        return {};
    canvas.setColorSpace(QColorSpace::SRgb);
    // 72 dots per inch: a point of text is a pixel of the picture.
    canvas.setDotsPerMeterX(2835);
    canvas.setDotsPerMeterY(2835);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setClipRect(QRect(QPoint(0, 0), size));
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(0, 0), picture.image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    for (const Mark& mark : marks)
        mark.draw(painter, stepNumber(mark.id).value_or(0), picture, patches, picture.unit, DrawTarget::exported);
    painter.end();
    return canvas;
}

} // namespace Inkwen
