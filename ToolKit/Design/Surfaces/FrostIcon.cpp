#include "ToolKit/Design/Surfaces/FrostIcon.h"

#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Surfaces/FrostSurface.h"

#include <QPainter>

#include <cmath>

namespace ToolKit {

FrostIcon::FrostIcon(const QString& symbol, qreal side, bool quiet, QWidget* parent)
    : FrostWidget(parent)
    , m_symbol(symbol)
    , m_side(side)
    , m_quiet(quiet)
{
    setAttribute(Qt::WA_Hover, false);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void FrostIcon::setSymbol(const QString& symbol)
{
    m_symbol = symbol;
    update();
}

QSize FrostIcon::sizeHint() const
{
    const int side = static_cast<int>(std::ceil(m_side));
    return QSize(side, side);
}

void FrostIcon::paintTile(QPainter& painter, const QRectF& rect, const QString& symbol, bool quiet)
{
    const qreal side = rect.width();
    const QRectF tile(rect.topLeft(), QSizeF(side, side));
    FrostSurface::fillRounded(painter, tile, cornerRadius(side), quiet ? Frost::surfaceRaised() : Frost::accent());
    if (quiet)
        FrostSurface::borderRounded(painter, tile, cornerRadius(side), Frost::borderWidth(), Frost::border());
    Frost::drawSymbol(symbol, painter, tile, symbolSize(side), quiet ? Frost::text() : Frost::onAccent());
}

void FrostIcon::paint(QPainter& painter)
{
    paintTile(painter, QRectF(0, 0, m_side, m_side), m_symbol, m_quiet);
}

} // namespace ToolKit
