#include "Catch/Island/PillButton.h"

#include "Catch/Island/IslandColors.h"
#include "Catch/Island/IslandText.h"
#include "Platform/Drawing/ContinuousCorners.h"

#include <QPainter>

namespace Catch {
namespace {

constexpr qreal kPadding = 12;
constexpr qreal kTextSize = 12;

QFont titleFont(const QPaintDevice* device) { return IslandText::font(kTextSize, QFont::DemiBold, device); }

} // namespace

QSizeF PillButton::size(const QString& title, const QPaintDevice* device)
{
    return {IslandText::width(title, titleFont(device), device) + 2 * kPadding, height};
}

Platform::PaintedText PillButton::text(const QRectF& rect, const QString& title, const QPaintDevice* device)
{
    const QFont font = titleFont(device);
    const qreal line = IslandText::lineHeight(font, device);
    return {.rect = QRectF(rect.left() + kPadding, rect.center().y() - line / 2, rect.width() - 2 * kPadding, line),
            .text = title,
            .font = font,
            .alignment = Qt::AlignHCenter | Qt::AlignTop,
            .area = rect};
}

void PillButton::paint(QPainter& painter, const QRectF& rect, const QString& title, bool hovering)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(Platform::ContinuousCorners::pill(rect), IslandColors::white(hovering ? 0.2 : 0.12));
    const QFont font = titleFont(painter.device());
    const qreal line = IslandText::lineHeight(font, painter.device());
    IslandText::draw(painter, QRectF(rect.left(), rect.center().y() - line / 2, rect.width(), line), {title}, font,
                     Qt::white, Qt::AlignHCenter);
    painter.restore();
}

} // namespace Catch
