#include "ToolKit/Design/Scrolling/FrostScrollFade.h"

#include "ToolKit/Design/Surfaces/FrostRoot.h"
#include "ToolKit/Design/Surfaces/FrostSurface.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace ToolKit {

FrostScrollFade* FrostScrollFade::install(QAbstractScrollArea* area, Qt::Orientation orientation, int restLength,
                                          Behind behind)
{
    if (!area)
        return nullptr;
    delete of(area);
    return new FrostScrollFade(area, orientation, restLength, std::move(behind));
}

FrostScrollFade* FrostScrollFade::of(const QAbstractScrollArea* area)
{
    return area ? area->findChild<FrostScrollFade*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

FrostScrollFade::FrostScrollFade(QAbstractScrollArea* area, Qt::Orientation orientation, int restLength, Behind behind)
    : QWidget(area), m_area(area), m_orientation(orientation), m_rest(std::max(0, restLength)), m_behind(std::move(behind))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    m_viewport = area->viewport();
    m_viewport->installEventFilter(this);
    QScrollBar* bar = orientation == Qt::Vertical ? area->verticalScrollBar() : area->horizontalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, this, &FrostScrollFade::refresh);
    connect(bar, &QScrollBar::valueChanged, this, &FrostScrollFade::refresh);
    refresh();
}

bool FrostScrollFade::eventFilter(QObject* watched, QEvent* event)
{
    // Asks nothing of the area: its view's events also come while the area
    // is being taken down, when it is a scroll area no longer.
    if ((event->type() == QEvent::Resize || event->type() == QEvent::Move) && watched == m_viewport)
        refresh();
    return QWidget::eventFilter(watched, event);
}

void FrostScrollFade::setLength(int length)
{
    m_more = std::max(0, length);
    refresh();
}

void FrostScrollFade::refresh()
{
    const QScrollBar* bar = m_orientation == Qt::Vertical ? m_area->verticalScrollBar() : m_area->horizontalScrollBar();
    m_before = bar->value() > bar->minimum();
    m_after = bar->value() < bar->maximum();
    const QRect view = m_area->viewport()->geometry();
    setGeometry(view);
    raise();
    const qreal length = m_orientation == Qt::Vertical ? view.height() : view.width();
    qreal near = m_before ? m_more : 0;
    qreal far = m_after ? std::max(m_more, m_rest) : m_rest;
    m_stops.clear();
    m_fadedBefore = 0;
    m_fadedAfter = 0;
    if (length <= 0 || (near <= 0 && far <= 0)) {
        hide();
        return;
    }
    // A view too short for both fades shares its length between them.
    if (near + far > length) {
        const qreal scale = length / (near + far);
        near *= scale;
        far *= scale;
    }
    m_fadedBefore = near;
    m_fadedAfter = far;
    // The layer is clear over what shows whole and opaque at a faded end.
    if (near > 0) {
        m_stops.append({0, Qt::black});
        m_stops.append({near / length, Qt::transparent});
    } else {
        m_stops.append({0, Qt::transparent});
    }
    if (far > 0) {
        m_stops.append({1 - far / length, Qt::transparent});
        m_stops.append({1, Qt::black});
    } else {
        m_stops.append({1, Qt::transparent});
    }
    show();
    update();
}

void FrostScrollFade::paintBehind(QPainter& painter, const QRectF& rect) const
{
    if (m_behind) {
        m_behind(painter, rect);
        return;
    }
    // The themed window background, laid out over the whole root as it is drawn there.
    if (const FrostRoot* root = FrostRoot::of(m_area)) {
        const QPoint offset = m_area->mapTo(root, QPoint(0, 0));
        painter.save();
        painter.translate(-offset);
        FrostSurface::background(painter, QRectF(root->rect()));
        painter.restore();
    }
}

void FrostScrollFade::paintEvent(QPaintEvent*)
{
    if (m_stops.isEmpty())
        return;
    const qreal ratio = devicePixelRatioF();
    QImage layer(QSize(std::ceil(width() * ratio), std::ceil(height() * ratio)), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        QPainter behind(&layer);
        // What lies behind the area, in the area's coordinates.
        behind.translate(-pos());
        paintBehind(behind, QRectF(m_area->rect()));
        behind.resetTransform();
        QLinearGradient mask(QPointF(0, 0), m_orientation == Qt::Vertical ? QPointF(0, height()) : QPointF(width(), 0));
        mask.setStops(m_stops);
        behind.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        behind.fillRect(QRectF(rect()), mask);
    }
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), layer);
}

} // namespace ToolKit
