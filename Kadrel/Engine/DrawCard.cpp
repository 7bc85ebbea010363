#include "Kadrel/Engine/DrawCard.h"

#include "Kadrel/Engine/CardShape.h"
#include "Platform/Drawing/Layer.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace Kadrel {
namespace {

const QColor kButtons[] = {QColor(0xFF, 0x5F, 0x57), QColor(0xFE, 0xBC, 0x2E), QColor(0x28, 0xC8, 0x40)};

QColor black(double opacity) { return QColor::fromRgbF(0, 0, 0, float(opacity)); }
QColor white(double opacity) { return QColor::fromRgbF(1, 1, 1, float(opacity)); }

void drawTitleBar(QPainter& painter, const Layout& layout, const Shot& shot)
{
    const double t = layout.titleBarHeight;
    const double u = layout.unit;
    const QRectF bar(layout.card.x(), layout.card.y(), layout.card.width(), t);
    // Without an inset the bar carries on the screenshot's own top edge.
    const bool inset = layout.image.x() > layout.card.x();
    painter.fillRect(bar, (inset ? shot.edgeColor : shot.topColor).toColor());
    const double middle = layout.card.y() + t / 2;
    for (int i = 0; i < 3; ++i) {
        const QPointF centre(layout.card.x() + 20 * u * (i + 1), middle);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kButtons[i]);
        painter.drawEllipse(centre, 6 * u, 6 * u);
        // The outline lies inside the circle.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(black(0.14), 0.5 * u));
        painter.drawEllipse(centre, 6 * u - 0.25 * u, 6 * u - 0.25 * u);
    }
}

void drawScreenshot(QPainter& painter, const Layout& layout, const QImage& picture)
{
    const QRectF& rect = layout.image;
    if (picture.isNull() || rect.isEmpty())
        return;
    const double radius = std::max(0.0, std::min({layout.imageRadius, rect.width() / 2, rect.height() / 2}));
    if (!(radius > 0)) {
        painter.drawImage(rect, picture);
        return;
    }
    // A textured fill keeps the rounded corners smooth, which a clip would not.
    QBrush brush(picture);
    brush.setTransform(QTransform::fromTranslate(rect.x(), rect.y())
                           .scale(rect.width() / picture.width(), rect.height() / picture.height()));
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush);
    painter.drawPath(CardShape::rounded(rect, radius));
}

void drawBorder(QPainter& painter, const Layout& layout, const FrameSettings& settings)
{
    const double b = layout.borderWidth;
    if (!(b > 0))
        return;
    const QRectF line = layout.card.adjusted(b / 2, b / 2, -b / 2, -b / 2);
    const double radius = std::max(0.0, std::min({layout.cardRadius - b / 2, line.width() / 2, line.height() / 2}));
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(settings.borderDark ? black(0.45) : white(0.5), b, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.drawPath(CardShape::rounded(line, radius));
    painter.restore();
}

} // namespace

void drawCard(QPainter& painter, const Layout& layout, const FrameSettings& settings, const Shot& shot,
              const QImage& picture)
{
    if (layout.card.isEmpty())
        return;
    // The card is drawn on a layer of its own at the output's density and
    // laid down through its rounded outline, so the corners are smooth while
    // the straight edges, which lie on whole pixels, stay crisp.
    const qreal density = std::abs(painter.worldTransform().m11()) * Platform::Layer::scaleOf(painter);
    Platform::Layer card(layout.card, density);
    QPainter& p = card.painter();
    p.fillRect(layout.card, shot.edgeColor.toColor());
    if (layout.titleBarHeight > 0)
        drawTitleBar(p, layout, shot);
    drawScreenshot(p, layout, picture);
    card.end();
    QBrush laid(card.image());
    laid.setTransform(QTransform::fromTranslate(card.region().x(), card.region().y()).scale(1 / card.scale(), 1 / card.scale()));
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(laid);
    painter.drawPath(CardShape::card(layout));
    painter.restore();

    drawBorder(painter, layout, settings);
}

} // namespace Kadrel
