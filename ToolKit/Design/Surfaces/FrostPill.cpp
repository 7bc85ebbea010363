#include "ToolKit/Design/Surfaces/FrostPill.h"

#include "Platform/Drawing/ContinuousCorners.h"

#include <QPainter>
#include <QPen>

namespace ToolKit {

FrostPill FrostPill::inset(qreal by) const
{
    FrostPill pill;
    pill.m_inset = m_inset + by;
    return pill;
}

QPainterPath FrostPill::path(const QRectF& rect) const
{
    return Platform::ContinuousCorners::pill(rect, m_inset);
}

void FrostPill::fill(QPainter& painter, const QRectF& rect, const QBrush& brush) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush);
    painter.drawPath(path(rect));
    painter.restore();
}

void FrostPill::innerBorder(QPainter& painter, const QRectF& rect, qreal width, const QBrush& brush) const
{
    if (width <= 0)
        return;
    QPen pen(brush, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(inset(width / 2).path(rect));
    painter.restore();
}

} // namespace ToolKit
