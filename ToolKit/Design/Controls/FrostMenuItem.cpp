#include "ToolKit/Design/Controls/FrostMenuItem.h"

#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Surfaces/FrostSurface.h"
#include "Platform/Drawing/TextReport.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace ToolKit {
namespace {

constexpr qreal kSymbolSize = 12;
constexpr qreal kTickSize = 11;

} // namespace

FrostMenuItem::FrostMenuItem(const FrostOption& option, bool chosen, QWidget* parent)
    : FrostPressable(parent)
    , m_option(option)
    , m_chosen(chosen)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
}

QFont FrostMenuItem::titleFont() const
{
    return Frost::font(FrostText::body, m_chosen ? QFont::DemiBold : QFont::Normal);
}

QSize FrostMenuItem::sizeHint() const
{
    qreal width = 2 * padding + QFontMetricsF(titleFont()).horizontalAdvance(m_option.title) + spacing + minimumGap;
    if (!m_option.symbol.isEmpty())
        width += symbolSlot + spacing;
    if (m_chosen)
        width += spacing + Frost::symbolSide(kTickSize);
    return QSize(static_cast<int>(std::ceil(width)), rowHeight);
}

void FrostMenuItem::paint(QPainter& painter)
{
    const QRectF area = rect();
    if (hovering())
        FrostSurface::fillRounded(painter, area, Frost::smallRadius(), Frost::surfaceRaised());
    const QColor ink = Frost::text();
    qreal x = padding;
    if (!m_option.symbol.isEmpty()) {
        Frost::drawSymbol(m_option.symbol, painter, QRectF(x, 0, symbolSlot, area.height()), kSymbolSize, ink);
        x += symbolSlot + spacing;
    }
    qreal right = area.width() - padding;
    if (m_chosen) {
        const qreal side = Frost::symbolSide(kTickSize);
        const QString symbol = QStringLiteral("checkmark");
        Frost::drawSymbol(symbol, painter, QRectF(right - side, 0, side, area.height()), kTickSize, ink);
        right -= side + spacing;
    }
    const qreal room = std::max<qreal>(0, right - minimumGap - spacing - x);
    const QFont font = titleFont();
    const QRectF title(x, 0, room + 1, area.height());
    Platform::TextReport::add(*this, {.rect = title, .text = m_option.title, .font = font, .elides = true});
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(font).elidedText(m_option.title, Qt::ElideRight, room + 1));
}

} // namespace ToolKit
