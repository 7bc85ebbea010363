#include "Loopra/Views/TrimBar.h"

#include "Loopra/Model/ClipModel.h"

#include "ToolKit/Design/Frost/Frost.h"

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

void TrimBar::paintEvent(QPaintEvent*)
{
    if (!m_model)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const TrimGeometry g = geometryNow();
    const double h = TrimGeometry::height;
    const QRectF strip(g.grip, kTop, g.track, h);

    QPainterPath rounded;
    rounded.addRoundedRect(strip, 6, 6);
    painter.save();
    painter.setClipPath(rounded);
    painter.fillRect(strip, ToolKit::Frost::well());
    const QList<QImage>& pictures = m_model->thumbnails();
    if (!pictures.isEmpty()) {
        const double cell = g.track / pictures.size();
        for (int i = 0; i < pictures.size(); ++i) {
            const QRectF place(g.grip + i * cell, kTop, cell, h);
            const QImage& picture = pictures[i];
            if (picture.isNull())
                continue;
            // Filled: the picture covers its cell, cut at the sides.
            const QSizeF scaled = QSizeF(picture.size()).scaled(place.size(), Qt::KeepAspectRatioByExpanding);
            painter.save();
            painter.setClipRect(place, Qt::IntersectClip);
            painter.drawImage(QRectF(place.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled), picture);
            painter.restore();
        }
    }
    painter.restore();

    const QColor shade = ToolKit::Frost::faded(ToolKit::Frost::ink(), 0.68);
    painter.fillRect(QRectF(g.grip, kTop, std::max(g.startX - g.grip, 0.0), h), shade);
    painter.fillRect(QRectF(g.endX, kTop, std::max(g.track + g.grip - g.endX, 0.0), h), shade);

    const QColor accent = ToolKit::Frost::accent();
    painter.setPen(QPen(accent, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(g.startX - g.grip, kTop, g.endX - g.startX + 2 * g.grip, h).adjusted(1, 1, -1, -1), 6, 6);

    const auto handle = [&](const QRectF& place, bool active) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(accent);
        painter.drawRoundedRect(place, 4, 4);
        const double markWidth = active ? 4 : 3;
        painter.setBrush(ToolKit::Frost::faded(ToolKit::Frost::onAccent(), active ? 1.0 : 0.5));
        painter.drawRoundedRect(QRectF(place.center().x() - markWidth / 2, place.center().y() - 10, markWidth, 20),
                                markWidth / 2, markWidth / 2);
    };
    handle(QRectF(g.startX - g.grip, kTop, g.grip, h), m_model->activeHandle() == TrimHandle::start);
    handle(QRectF(g.endX, kTop, g.grip, h), m_model->activeHandle() == TrimHandle::end);

    painter.setPen(QPen(ToolKit::Frost::ink(), 1));
    painter.setBrush(ToolKit::Frost::text());
    painter.drawRoundedRect(QRectF(g.playheadX - 2.5, 0, 5, h + 2 * kTop), 2.5, 2.5);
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
