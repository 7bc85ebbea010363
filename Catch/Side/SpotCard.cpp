#include "Catch/Side/SpotCard.h"

#include "Catch/Island/IslandText.h"
#include "Catch/Side/SideColors.h"
#include "Catch/Side/SideText.h"
#include "Platform/Symbols/SymbolTable.h"

#include <QPainter>

namespace Catch {
namespace {

constexpr qreal kSpotPadding = 14;
constexpr qreal kSpotSymbolWidth = 22;
constexpr qreal kSpotSpacing = 10;

} // namespace

SpotCard::SpotCard(const CatchJob& job, bool best, bool lit, bool right, QWidget* parent)
    : SideCard(parent), m_job(job), m_best(best), m_lit(lit), m_right(right), m_growth(lit ? 1 : 0)
{
    setAccessibleName(job.job.title);
    resize(sizeHint());
}

void SpotCard::setLit(bool lit)
{
    if (lit != m_lit) {
        m_growth = lit ? 1 : 0;
        update();
    }
    m_lit = lit;
}

void SpotCard::setGrowth(double growth)
{
    if (growth != m_growth)
        update();
    m_growth = growth;
}

void SpotCard::setFade(double fade)
{
    if (fade != m_fade)
        update();
    m_fade = fade;
}

void SpotCard::setBest(bool best)
{
    if (best != m_best) {
        m_best = best;
        resize(sizeHint());
        updateGeometry();
        update();
    }
}

void SpotCard::setRight(bool right)
{
    if (right != m_right)
        update();
    m_right = right;
}

void SpotCard::setArrival(double arrival)
{
    if (arrival != m_arrival)
        update();
    m_arrival = arrival;
}

QFont SpotCard::titleFont() const { return SideText::font(m_best ? 15.5 : 13.5, QFont::DemiBold, this); }

qreal SpotCard::titleWidth() const { return width - 2 * kSpotPadding - kSpotSymbolWidth - kSpotSpacing; }

QString SpotCard::shownTitle() const { return IslandText::elided(m_job.job.title, titleFont(), this, titleWidth()); }

void SpotCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = cardRect();
    // Lit, it grows away from the screen edge beside it; arriving, it grows
    // from 0.6 about the same edge and fades in.
    const qreal scale = (1 + 0.06 * m_growth) * (0.6 + 0.4 * m_arrival);
    const QPointF anchor(m_right ? card.right() : card.left(), card.center().y());
    painter.setOpacity(std::clamp(m_arrival, 0.0, 1.0) * std::clamp(m_fade, 0.0, 1.0));
    painter.translate(anchor);
    painter.scale(scale, scale);
    painter.translate(-anchor);

    const qreal radius = m_best ? 18 : 14;
    const QColor fill = m_lit ? SideColors::teal() : SideColors::grey(m_best ? 0.13 : 0.08);
    const QColor border = m_best && !m_lit ? SideColors::tealAt(0.55) : SideColors::white(0.14);
    drawShape(painter, card, radius, fill, border,
              Shadow{SideColors::black(0.45), m_lit ? 18.0 : 12.0, QPointF(0, m_lit ? 10 : 6)});

    const QColor symbolColor = m_lit ? SideColors::ink() : SideColors::teal();
    const QColor titleColor = m_lit ? SideColors::ink() : QColor(Qt::white);
    const QRectF symbol(card.left() + kSpotPadding, card.top(), kSpotSymbolWidth, card.height());
    Platform::SymbolTable::shared().draw(painter, m_job.job.symbol, symbol, m_best ? 17 : 14, symbolColor);
    const QFont font = titleFont();
    const qreal line = IslandText::lineHeight(font, this);
    const QRectF title(symbol.right() + kSpotSpacing, card.center().y() - line / 2, titleWidth(), line);
    IslandText::draw(painter, title, {shownTitle()}, font, titleColor);
}

} // namespace Catch
