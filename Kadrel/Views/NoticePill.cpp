/*
 * Paints a short message on a plate at a given opacity. It runs no animation itself: its owner
 * sets the text and opacity, and each change asks for a repaint.
 */
#include "Kadrel/Views/NoticePill.h"

#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Surfaces/FrostSurface.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace Kadrel {

NoticePill::NoticePill(QWidget* parent) : FrostWidget(parent)
{
    // Clicks pass through to what lies beneath the pill.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QStringLiteral("Notice"));
}

void NoticePill::setText(const QString& text)
{
    m_text = text;
    setAccessibleDescription(text);
    // The preferred width depends on the text, so layouts must ask for it again.
    updateGeometry();
    update();
}

void NoticePill::setOpacity(double opacity)
{
    m_opacity = opacity;
    update();
}

QSize NoticePill::sizeHint() const
{
    const QFontMetricsF metrics(ToolKit::Frost::font(ToolKit::FrostText::label));
    // Rounded up so the text isn't cut: 101.2 + 28 gives 130.
    return {int(std::ceil(metrics.horizontalAdvance(m_text) + 28)), int(ToolKit::Frost::design().controlHeight)};
}

void NoticePill::paint(QPainter& painter)
{
    if (m_opacity <= 0)
        return;
    // Set before the plate and the text, so both fade together.
    painter.setOpacity(m_opacity);
    painter.setRenderHint(QPainter::Antialiasing);
    ToolKit::FrostSurface::plate(painter, QRectF(rect()), ToolKit::Frost::controlRadius(), std::nullopt);
    painter.setFont(ToolKit::Frost::font(ToolKit::FrostText::label));
    painter.setPen(ToolKit::Frost::text());
    painter.drawText(QRectF(rect()), Qt::AlignCenter, m_text);
}

} // namespace Kadrel
