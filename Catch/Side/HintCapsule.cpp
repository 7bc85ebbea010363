#include "Catch/Side/HintCapsule.h"

#include "Catch/Island/IslandText.h"
#include "Catch/Side/SideColors.h"
#include "Catch/Side/SideText.h"
#include "Platform/Drawing/ContinuousCorners.h"

#include <QPainter>

#include <cmath>

namespace Catch {

HintCapsule::HintCapsule(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TranslucentBackground); }

QFont HintCapsule::textFont() const { return SideText::font(11.5, QFont::Medium, this); }

void HintCapsule::setText(const QString& text, bool bright)
{
    m_text = text;
    m_bright = bright;
    setAccessibleName(text);
    resize(sizeHint());
    update();
}

QSize HintCapsule::capsuleSize() const
{
    const QFont font = textFont();
    return {int(std::ceil(IslandText::width(m_text, font, this) + 20)),
            int(std::ceil(IslandText::lineHeight(font, this) + 10))};
}

void HintCapsule::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule(QPointF(0, 2), QSizeF(capsuleSize()));
    painter.fillPath(Platform::ContinuousCorners::pill(capsule), SideColors::black(0.55));
    IslandText::draw(painter, capsule.adjusted(10, 5, -10, -5), {m_text}, textFont(),
                     SideColors::white(m_bright ? 0.95 : 0.6));
}

} // namespace Catch
