#include "ToolKit/Design/Controls/FrostKey.h"

#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Surfaces/FrostSurface.h"
#include "Platform/Drawing/TextReport.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace ToolKit {
namespace {

constexpr qreal kPadding = 7;
constexpr qreal kHeight = 20;

QFont capFont()
{
    return Frost::font(FrostText::caption, QFont::DemiBold);
}

} // namespace

FrostKey::FrostKey(const QString& keys, QWidget* parent)
    : FrostWidget(parent)
    , m_keys(keys)
{
    setAttribute(Qt::WA_Hover, false);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSizeF FrostKey::capSize(const QString& keys)
{
    return QSizeF(std::ceil(QFontMetricsF(capFont()).horizontalAdvance(keys)) + 2 * kPadding, kHeight);
}

void FrostKey::paintCap(QPainter& painter, const QRectF& rect, const QString& keys, const QWidget* paintedOn)
{
    const QRectF room = rect.adjusted(kPadding, 0, -kPadding, 0);
    if (paintedOn)
        Platform::TextReport::add(*paintedOn, {.rect = room, .text = keys, .font = capFont(), .alignment = Qt::AlignCenter, .area = rect});
    const qreal radius = Frost::smallRadius();
    FrostSurface::fillRounded(painter, rect, radius, Frost::surfaceRaised());
    FrostSurface::borderRounded(painter, rect, radius, Frost::borderWidth(), Frost::border());
    painter.save();
    painter.setFont(capFont());
    painter.setPen(Frost::secondary());
    painter.drawText(room, Qt::AlignCenter, keys);
    painter.restore();
}

QSize FrostKey::sizeHint() const
{
    return capSize(m_keys).toSize();
}

void FrostKey::paint(QPainter& painter)
{
    paintCap(painter, QRectF(QPointF(0, (height() - kHeight) / 2), capSize(m_keys)), m_keys, this);
}

} // namespace ToolKit
