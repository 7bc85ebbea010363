#include "Catch/Island/Thumb.h"

#include "Catch/Island/IslandColors.h"
#include "Catch/Island/PhotoFill.h"
#include "Platform/Drawing/ContinuousCorners.h"
#include "Platform/Drawing/DropShadow.h"
#include "Platform/Symbols/SymbolTable.h"

#include <QPainter>

namespace Catch {
namespace {

constexpr qreal kRadius = 7;
constexpr qreal kBorder = 1.5;
constexpr qreal kSymbolSize = 18;

} // namespace

void Thumb::paint(QPainter& painter, const QRectF& rect, const Picture& picture)
{
    if (rect.isEmpty())
        return;
    const QPainterPath shape = Platform::ContinuousCorners::path(rect, kRadius);
    Platform::DropShadow::draw(painter, shape, IslandColors::black(0.35), 4, QPointF(0, 2));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(shape, Qt::IntersectClip);
    if (picture && !picture->isNull()) {
        PhotoFill::paint(painter, rect, *picture);
    } else {
        painter.fillRect(rect, IslandColors::white(0.1));
        Platform::SymbolTable::shared().draw(painter, QStringLiteral("doc"), rect, kSymbolSize,
                                             IslandColors::white(0.7));
    }
    painter.restore();
    Platform::ContinuousCorners::innerBorder(painter, rect, kRadius, kBorder, IslandColors::white(0.85));
}

} // namespace Catch
