#include "Catch/Side/SideCard.h"

#include "Platform/Drawing/ContinuousCorners.h"
#include "Platform/Drawing/DropShadow.h"

#include <QPainter>

namespace Catch {

SideCard::SideCard(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TranslucentBackground); }

void SideCard::drawShape(QPainter& painter, const QRectF& rect, qreal radius, const QColor& fill,
                         const std::optional<QColor>& border, const std::optional<Shadow>& shadow, qreal borderWidth)
{
    const QPainterPath path = Platform::ContinuousCorners::path(rect, radius);
    if (shadow)
        Platform::DropShadow::draw(painter, path, shadow->color, shadow->radius, shadow->offset);
    painter.fillPath(path, fill);
    if (border)
        Platform::ContinuousCorners::innerBorder(painter, rect, radius, borderWidth, *border);
}

} // namespace Catch
