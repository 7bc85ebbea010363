#include "ToolKit/Design/Messages/FrostNoticePill.h"

#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Layout/Overlay.h"
#include "ToolKit/Design/Surfaces/FrostSurface.h"
#include "Platform/Drawing/TextReport.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace ToolKit {

FrostNoticePill::FrostNoticePill(QWidget* parent) : FrostWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // It floats over what its owner shows, as a toast does.
    Overlay::mark(this);
    setAccessibleName(QStringLiteral("Notice"));
}

void FrostNoticePill::setText(const QString& text)
{
    m_text = text;
    setAccessibleDescription(text);
    updateGeometry();
    update();
}

void FrostNoticePill::setOpacity(double opacity)
{
    m_opacity = opacity;
    update();
}

QSize FrostNoticePill::sizeHint() const
{
    const QFontMetricsF metrics(Frost::font(FrostText::label));
    return {int(std::ceil(metrics.horizontalAdvance(m_text) + 28)), int(Frost::design().controlHeight)};
}

void FrostNoticePill::paint(QPainter& painter)
{
    if (m_opacity <= 0)
        return;
    painter.setOpacity(m_opacity);
    painter.setRenderHint(QPainter::Antialiasing);
    FrostSurface::plate(painter, QRectF(rect()), Frost::controlRadius(), std::nullopt);
    const QFont font = Frost::font(FrostText::label);
    Platform::TextReport::add(*this, {.rect = QRectF(rect()), .text = m_text, .font = font, .alignment = Qt::AlignCenter});
    painter.setFont(font);
    painter.setPen(Frost::text());
    painter.drawText(QRectF(rect()), Qt::AlignCenter, m_text);
}

} // namespace ToolKit
