#include "Catch/Side/OptionPill.h"

#include "Catch/Island/IslandText.h"
#include "Catch/Side/SideColors.h"
#include "Catch/Side/SideText.h"
#include "Platform/Drawing/ContinuousCorners.h"

#include <QPainter>

#include <cmath>

namespace Catch {

OptionPill::OptionPill(const QString& title, std::function<void()> pick, QWidget* parent) : QAbstractButton(parent)
{
    setText(title);
    setAccessibleName(title);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    connect(this, &QAbstractButton::clicked, this, [pick = std::move(pick)] {
        if (pick)
            pick();
    });
    resize(sizeHint());
}

QFont OptionPill::titleFont() const { return SideText::font(11.5, QFont::DemiBold, this); }

QSize OptionPill::sizeHint() const
{
    return {int(std::ceil(IslandText::width(text(), titleFont(), this))) + 16, height};
}

void OptionPill::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    update();
    QAbstractButton::enterEvent(event);
}

void OptionPill::leaveEvent(QEvent* event)
{
    m_hovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void OptionPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(Platform::ContinuousCorners::pill(QRectF(rect())),
                     m_hovering ? SideColors::teal() : SideColors::white(0.12));
    const QFont font = titleFont();
    const qreal line = IslandText::lineHeight(font, this);
    IslandText::draw(painter, QRectF(0, (height - line) / 2, width(), line), {text()}, font,
                     m_hovering ? SideColors::ink() : QColor(Qt::white), Qt::AlignHCenter);
}

} // namespace Catch
