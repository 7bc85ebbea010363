#include "Catch/Side/CardButton.h"

#include "Catch/Island/IslandText.h"
#include "Catch/Side/SideColors.h"
#include "Catch/Side/SideText.h"
#include "Platform/Drawing/ContinuousCorners.h"

#include <QPainter>

#include <cmath>

namespace Catch {

CardButton::CardButton(const QString& title, bool main, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), m_main(main)
{
    setText(title);
    setAccessibleName(title);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

QSize CardButton::sizeHint() const
{
    return {int(std::ceil(IslandText::width(text(), SideText::font(13, QFont::DemiBold, this), this))) + 16, 32};
}

void CardButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(Platform::ContinuousCorners::path(QRectF(rect()), 10),
                     m_main ? SideColors::teal() : SideColors::white(0.12));
    const QFont font = SideText::font(13, QFont::DemiBold, this);
    const qreal line = IslandText::lineHeight(font, this);
    IslandText::draw(painter, QRectF(0, (height() - line) / 2, width(), line),
                     {IslandText::elided(text(), font, this, width())}, font,
                     m_main ? SideColors::deepGreen() : QColor(Qt::white), Qt::AlignHCenter);
}

} // namespace Catch
