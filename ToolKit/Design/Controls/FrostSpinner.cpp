#include "ToolKit/Design/Controls/FrostSpinner.h"

#include "ToolKit/Design/Frost/Frost.h"

#include "Platform/Time/Clock.h"
#include "Platform/Time/TimerDisplayLink.h"

#include <QPainter>

#include <cmath>

namespace ToolKit {

FrostSpinner::FrostSpinner(qreal side, QWidget* parent)
    : FrostSpinner(side, Platform::Clock::system(), nullptr, parent)
{
}

FrostSpinner::FrostSpinner(qreal side, const Platform::Clock& clock, Platform::DisplayLink* link, QWidget* parent)
    : FrostWidget(parent)
    , m_side(side)
    , m_clock(clock)
    , m_link(link)
{
    setAttribute(Qt::WA_Hover, false);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(tr("Working"));
    if (!m_link) {
        m_ownLink = std::make_unique<Platform::TimerDisplayLink>();
        m_link = m_ownLink.get();
    }
}

FrostSpinner::~FrostSpinner()
{
    if (m_link)
        m_link->stop();
}

qreal FrostSpinner::angle() const
{
    if (!m_turning)
        return 0;
    const double elapsed = std::max(0.0, m_clock.seconds() - m_start);
    return 360.0 * std::fmod(elapsed, period) / period;
}

QSize FrostSpinner::sizeHint() const
{
    const int side = static_cast<int>(std::ceil(m_side));
    return QSize(side, side);
}

void FrostSpinner::showEvent(QShowEvent* event)
{
    FrostWidget::showEvent(event);
    // Set turning once, when first shown.
    if (!m_turning) {
        m_turning = true;
        m_start = m_clock.seconds();
    }
    m_link->start([this] { update(); });
}

void FrostSpinner::hideEvent(QHideEvent* event)
{
    FrostWidget::hideEvent(event);
    m_link->stop();
}

void FrostSpinner::paint(QPainter& painter)
{
    const qreal line = lineWidth();
    // The ring is inset by half its line so the stroke stays inside the frame.
    const QRectF ring = QRectF(0, 0, m_side, m_side).adjusted(line / 2, line / 2, -line / 2, -line / 2);
    painter.translate(m_side / 2, m_side / 2);
    painter.rotate(angle());
    painter.translate(-m_side / 2, -m_side / 2);
    QPen pen(Frost::accent(), line, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // From 0.08 to 0.8 of the outline, starting at three o'clock and running
    // clockwise (Qt counts angles the other way round).
    painter.drawArc(ring, qRound(-0.08 * 360 * 16), qRound(-0.72 * 360 * 16));
}

} // namespace ToolKit
