#include "Catch/Side/QuietFace.h"

#include "Catch/Side/SideColors.h"
#include "Platform/Symbols/SymbolTable.h"

#include <QPainter>

namespace Catch {

QuietFace::QuietFace(const QString& symbol, bool lit, QWidget* parent) : QWidget(parent), m_symbol(symbol), m_lit(lit)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void QuietFace::paint(QPainter& painter, const QRectF& square, const QString& symbol, bool lit)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(SideColors::grey(0.09));
    painter.drawEllipse(square);
    // The ring lies inside the disc's edge.
    const qreal width = lit ? 2.5 : 1;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(lit ? SideColors::teal() : SideColors::white(0.18), width));
    painter.drawEllipse(square.adjusted(width / 2, width / 2, -width / 2, -width / 2));
    Platform::SymbolTable::shared().draw(painter, symbol, square, 26, Qt::white);
    painter.restore();
}

void QuietFace::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), m_symbol, m_lit);
}

} // namespace Catch
