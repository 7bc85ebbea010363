#include "Catch/Island/PictureDesktop.h"

#include "Catch/Island/IslandColors.h"
#include "Catch/Panel/NotchLayout.h"
#include "Platform/Drawing/ContinuousCorners.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace Catch {
namespace {

// A window placed by its centre's offset from where it would hang centred at the top.
QRectF window(const QSizeF& size, qreal right, qreal down)
{
    return {NotchLayout::center - size.width() / 2 + right, down, size.width(), size.height()};
}

} // namespace

void PictureDesktop::paint(QPainter& painter, const NotchSpot& notch)
{
    const QRectF area(QPointF(0, 0), NotchLayout::panel);
    const qreal w = notch.size.width();
    const qreal h = notch.size.height();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient backdrop(area.topLeft(), area.bottomRight());
    backdrop.setColorAt(0, QColor::fromRgbF(0.06f, 0.17f, 0.15f));
    backdrop.setColorAt(0.5, QColor::fromRgbF(0.16f, 0.22f, 0.13f));
    backdrop.setColorAt(1, QColor::fromRgbF(0.33f, 0.22f, 0.11f));
    painter.fillRect(area, backdrop);

    QRadialGradient warm(QPointF(0.8 * area.width(), 0.2 * area.height()), 420);
    warm.setColorAt(0, QColor::fromRgbF(1, 0.72f, 0.36f, 0.5f));
    warm.setColorAt(1, QColor::fromRgbF(1, 0.72f, 0.36f, 0));
    painter.fillRect(area, warm);

    painter.fillRect(QRectF(0, 0, area.width(), h), IslandColors::black(0.22));
    painter.fillPath(Platform::ContinuousCorners::path(QRectF(NotchLayout::center - w / 2, -10, w, h + 10), 9),
                     Qt::black);
    painter.fillPath(Platform::ContinuousCorners::path(window({420, 300}, 230, 170), 12), IslandColors::grey(0.97));
    painter.fillPath(Platform::ContinuousCorners::path(window({380, 280}, -250, 140), 12), IslandColors::grey(0.16));
    painter.restore();
}

} // namespace Catch
