#include "Catch/Island/PictureGhost.h"

#include "Catch/Island/IslandColors.h"
#include "Catch/Island/PhotoFill.h"
#include "Platform/Drawing/ContinuousCorners.h"
#include "Platform/Drawing/DropShadow.h"

#include <QPainter>

namespace Catch {
namespace {

constexpr QSizeF kSize{84, 64};
constexpr qreal kRadius = 6;
constexpr qreal kTurn = -4;

} // namespace

void PictureGhost::paint(QPainter& painter, const QImage& picture, const QPointF& centre, qreal scale)
{
    if (picture.isNull())
        return;
    const QRectF card(centre.x() - kSize.width() / 2, centre.y() - kSize.height() / 2, kSize.width(), kSize.height());
    const QPainterPath shape = Platform::ContinuousCorners::path(card, kRadius);
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.translate(centre);
    painter.rotate(kTurn);
    painter.scale(scale, scale);
    painter.translate(-centre);
    Platform::DropShadow::draw(painter, shape, IslandColors::black(0.45), 14, QPointF(0, 8));
    painter.save();
    painter.setClipPath(shape, Qt::IntersectClip);
    PhotoFill::paint(painter, card, picture);
    painter.restore();
    Platform::ContinuousCorners::innerBorder(painter, card, kRadius, 2, Qt::white);
    painter.restore();
}

} // namespace Catch
