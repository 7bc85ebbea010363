#include "Catch/Side/Bubble.h"

#include "Catch/Island/IslandText.h"
#include "Catch/Side/SideColors.h"
#include "Catch/Side/SideText.h"

#include <QPainter>

#include <cmath>

namespace Catch {

Bubble::Bubble(const QString& title, const QString& detail, bool busy, QWidget* parent)
    : SideCard(parent), m_title(title), m_detail(detail), m_busy(busy)
{
    setAccessibleName(title);
    m_spin.setInterval(80);
    connect(&m_spin, &QTimer::timeout, this, [this] {
        m_turn = (m_turn + 1) % 12;
        update();
    });
    resize(sizeHint());
}

QFont Bubble::titleFont() const { return SideText::font(18, QFont::Bold, this, true); }
QFont Bubble::detailFont() const { return SideText::font(13, QFont::Medium, this); }

qreal Bubble::textWidth() const
{
    const qreal room = maxWidth - titleInset() - kPaddingX;
    qreal ideal = IslandText::width(m_title, titleFont(), this);
    if (!m_detail.isEmpty())
        ideal = std::max(ideal, IslandText::width(m_detail, detailFont(), this));
    return std::min(std::ceil(ideal), room);
}

QStringList Bubble::detailLines() const
{
    return m_detail.isEmpty() ? QStringList() : IslandText::wrapped(m_detail, detailFont(), this, textWidth(), 3);
}

QSize Bubble::cardSize() const
{
    qreal text = IslandText::lineHeight(titleFont(), this);
    const QStringList lines = detailLines();
    if (!lines.isEmpty())
        text += 3 + lines.size() * IslandText::lineHeight(detailFont(), this);
    const qreal height = 2 * kPaddingY + std::max(text, m_busy ? kSpinner : 0.0);
    return QSize(int(std::ceil(titleInset() + textWidth() + kPaddingX)), int(std::ceil(height)));
}

void Bubble::showEvent(QShowEvent*)
{
    if (m_busy)
        m_spin.start();
}

void Bubble::hideEvent(QHideEvent*) { m_spin.stop(); }

void Bubble::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = cardRect();
    drawShape(painter, card, 18, SideColors::grey(0.96), std::nullopt,
              Shadow{SideColors::black(0.35), 14, QPointF(0, 8)});
    if (m_busy) {
        // Twelve spokes, the leading one darkest.
        const QPointF centre(card.left() + kPaddingX + kSpinner / 2, card.center().y());
        for (int i = 0; i < 12; ++i) {
            const double angle = (i + m_turn) * M_PI / 6;
            QColor c = SideColors::grey(0.2);
            c.setAlphaF(float(0.25 + 0.75 * i / 11.0));
            painter.setPen(QPen(c, 1.8, Qt::SolidLine, Qt::RoundCap));
            const QPointF dir(std::cos(angle), std::sin(angle));
            painter.drawLine(centre + dir * 4, centre + dir * 7.5);
        }
    }
    const QFont title = titleFont();
    const QStringList lines = detailLines();
    qreal height = IslandText::lineHeight(title, this);
    if (!lines.isEmpty())
        height += 3 + lines.size() * IslandText::lineHeight(detailFont(), this);
    const qreal x = card.left() + titleInset();
    qreal y = card.center().y() - height / 2;
    IslandText::draw(painter, QRectF(x, y, textWidth(), height),
                     {IslandText::elided(m_title, title, this, textWidth())}, title, SideColors::grey(0.07));
    y += IslandText::lineHeight(title, this) + 3;
    IslandText::draw(painter, QRectF(x, y, textWidth(), height), lines, detailFont(), SideColors::grey(0.33));
}

} // namespace Catch
