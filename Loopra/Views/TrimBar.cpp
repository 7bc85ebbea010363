#include "Loopra/Views/TrimBar.h"

#include "Loopra/Model/ClipModel.h"

#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Surfaces/FrostPill.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace Loopra {

namespace {
constexpr double kTop = 4;  // the playhead sticks out 4 points above and below the strip
}

TrimBar::TrimBar(ClipModel* model, QWidget* parent) : QWidget(parent), m_model(model)
{
    setFixedHeight(static_cast<int>(TrimGeometry::height + 2 * kTop));
    connect(model, &ClipModel::changed, this, qOverload<>(&QWidget::update));
}

TrimGeometry TrimBar::geometryNow() const
{
    std::optional<double> duration;
    if (m_model && m_model->clip())
        duration = m_model->clip()->duration;
    return TrimGeometry::make(width(), grip, duration, m_model ? m_model->selection() : Selection(),
                              m_model ? m_model->playhead() : 0);
}

namespace {

// A handle's tab: rounded only on its outer side, so the two tabs and the
// outline read as one rounded frame.
QPainterPath tabShape(const QRectF& place, bool leading, qreal radius)
{
    const qreal r = std::min({radius, place.width(), place.height() / 2});
    QPainterPath path;
    if (leading) {
        path.moveTo(place.right(), place.top());
        path.lineTo(place.right(), place.bottom());
        path.lineTo(place.left() + r, place.bottom());
        path.quadTo(place.left(), place.bottom(), place.left(), place.bottom() - r);
        path.lineTo(place.left(), place.top() + r);
        path.quadTo(place.left(), place.top(), place.left() + r, place.top());
    } else {
        path.moveTo(place.left(), place.top());
        path.lineTo(place.right() - r, place.top());
        path.quadTo(place.right(), place.top(), place.right(), place.top() + r);
        path.lineTo(place.right(), place.bottom() - r);
        path.quadTo(place.right(), place.bottom(), place.right() - r, place.bottom());
        path.lineTo(place.left(), place.bottom());
    }
    path.closeSubpath();
    return path;
}

} // namespace

void TrimBar::paintEvent(QPaintEvent*)
{
    using ToolKit::Frost;
    if (!m_model)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const TrimGeometry g = geometryNow();
    const double h = TrimGeometry::height;

    // The thumbnails span the time axis; cells share it evenly.
    const QRectF strip(g.grip, kTop, g.track, h);
    QPainterPath rounded;
    rounded.addRoundedRect(strip, Frost::smallRadius(), Frost::smallRadius());
    painter.save();
    painter.setClipPath(rounded);
    painter.fillRect(strip, Frost::well());
    const QList<QImage>& pictures = m_model->thumbnails();
    if (!pictures.isEmpty()) {
        const double cell = g.track / pictures.size();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        for (int i = 0; i < pictures.size(); ++i) {
            const QRectF place(g.grip + i * cell, kTop, cell, h);
            const QImage& picture = pictures[i];
            if (picture.isNull())
                continue;
            // Filled: the picture covers its cell, cut where it overflows.
            const QSizeF scaled = QSizeF(picture.size()).scaled(place.size(), Qt::KeepAspectRatioByExpanding);
            painter.save();
            painter.setClipRect(place, Qt::IntersectClip);
            painter.drawImage(QRectF(place.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled), picture);
            painter.restore();
        }
    }
    painter.restore();

    // What lies outside the selection is shaded.
    const QColor shade = Frost::faded(Frost::ink(), 0.68);
    painter.fillRect(QRectF(g.grip, kTop, std::max(g.startX - g.grip, 0.0), h), shade);
    painter.fillRect(QRectF(g.endX, kTop, std::max(g.track + g.grip - g.endX, 0.0), h), shade);

    // The outline encloses both handles and the selected stretch.
    const double line = Frost::design().selectedBorderWidth;
    const QColor accent = Frost::accent();
    const QRectF outline(g.startX - g.grip, kTop, g.endX - g.startX + 2 * g.grip, h);
    painter.setPen(QPen(accent, line));
    painter.setBrush(Qt::NoBrush);
    const double inner = std::max(Frost::controlRadius() - line / 2, 0.0);
    painter.drawRoundedRect(outline.adjusted(line / 2, line / 2, -line / 2, -line / 2), inner, inner);

    const auto handle = [&](const QRectF& place, bool leading, bool active) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(accent);
        painter.drawPath(tabShape(place, leading, Frost::controlRadius()));
        const double markWidth = active ? 4 : 3;
        const QRectF mark(place.center().x() - markWidth / 2, place.center().y() - 10, markWidth, 20);
        ToolKit::FrostPill().fill(painter, mark, Frost::faded(Frost::onAccent(), active ? 1.0 : 0.5));
    };
    handle(QRectF(g.startX - g.grip, kTop, g.grip, h), true, m_model->activeHandle() == TrimHandle::start);
    handle(QRectF(g.endX, kTop, g.grip, h), false, m_model->activeHandle() == TrimHandle::end);

    // The playhead sticks out 4 points above and below the strip.
    const QRectF playhead(g.playheadX - 2.5, 0, 5, h + 2 * kTop);
    ToolKit::FrostPill().fill(painter, playhead, Frost::text());
    ToolKit::FrostPill().innerBorder(painter, playhead, Frost::borderWidth(), Frost::ink());
}

void TrimBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressGeometry = geometryNow();
    const double x = event->position().x();
    m_dragging = m_pressGeometry.pick(x);
    m_hold = m_pressGeometry.hold(*m_dragging, x);
    send(x);
}

void TrimBar::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        send(event->position().x());
}

void TrimBar::mouseReleaseEvent(QMouseEvent*)
{
    m_dragging.reset();
}

void TrimBar::send(double x)
{
    if (!m_model || !m_dragging)
        return;
    const double t = m_pressGeometry.timeAt(x, m_hold);
    switch (*m_dragging) {
    case TrimHandle::start:
        m_model->setStart(t);
        break;
    case TrimHandle::end:
        m_model->setEnd(t);
        break;
    case TrimHandle::playhead:
        m_model->seek(t);
        break;
    }
}

} // namespace Loopra
