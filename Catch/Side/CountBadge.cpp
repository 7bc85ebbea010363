/*
 * Paints a number on a green capsule that is just large enough for it. The count never changes
 * after construction, so the widget sizes itself once there and leaves its position to its owner.
 */
#include "Catch/Side/CountBadge.h"

#include "Catch/Island/IslandText.h"
#include "Catch/Side/SideColors.h"
#include "Catch/Side/SideText.h"
#include "Platform/Drawing/ContinuousCorners.h"

#include <QPainter>

#include <cmath>

namespace Catch {

CountBadge::CountBadge(int count, QWidget* parent) : QWidget(parent), m_count(count)
{
    setAttribute(Qt::WA_TranslucentBackground);
    resize(sizeHint());
}

QFont CountBadge::textFont() const { return SideText::font(11, QFont::Black, this); }

// Adds 6 points at each side and 2 above and below the text, rounding up so that no glyph is cut:
// text 7.3 wide gives 19.3, so 20.
QSize CountBadge::sizeHint() const
{
    const QFont font = textFont();
    return {int(std::ceil(IslandText::width(text(), font, this) + 12)),
            int(std::ceil(IslandText::lineHeight(font, this) + 4))};
}

void CountBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(Platform::ContinuousCorners::pill(QRectF(rect())), SideColors::green());
    IslandText::draw(painter, QRectF(0, 2, width(), height()), {text()}, textFont(), SideColors::ink(),
                     Qt::AlignHCenter);
}

} // namespace Catch
