#include "ToolKit/Design/Scrolling/FrostScrollFade.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLinearGradient>
#include <QScrollBar>

#include <algorithm>

namespace ToolKit {

FrostScrollFade* FrostScrollFade::install(QAbstractScrollArea* area, Qt::Orientation orientation, int restLength)
{
    if (!area)
        return nullptr;
    if (FrostScrollFade* fade = of(area))
        delete fade;
    return new FrostScrollFade(area, orientation, restLength);
}

FrostScrollFade* FrostScrollFade::of(const QAbstractScrollArea* area)
{
    return area ? area->findChild<FrostScrollFade*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

FrostScrollFade::FrostScrollFade(QAbstractScrollArea* area, Qt::Orientation orientation, int restLength)
    : QObject(area), m_area(area), m_orientation(orientation), m_rest(std::max(0, restLength)),
      m_effect(new QGraphicsOpacityEffect(area->viewport()))
{
    // The view and what it holds fade; the area's bars stay whole.
    m_effect->setOpacity(1);
    area->viewport()->setGraphicsEffect(m_effect);
    area->viewport()->installEventFilter(this);
    QScrollBar* bar = orientation == Qt::Vertical ? area->verticalScrollBar() : area->horizontalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, this, &FrostScrollFade::refresh);
    connect(bar, &QScrollBar::valueChanged, this, &FrostScrollFade::refresh);
    refresh();
}

bool FrostScrollFade::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_area->viewport() && event->type() == QEvent::Resize)
        refresh();
    return QObject::eventFilter(watched, event);
}

void FrostScrollFade::refresh()
{
    const QScrollBar* bar = m_orientation == Qt::Vertical ? m_area->verticalScrollBar() : m_area->horizontalScrollBar();
    m_before = bar->value() > bar->minimum();
    m_after = bar->value() < bar->maximum();
    const QRectF view = m_area->viewport()->rect();
    const qreal length = m_orientation == Qt::Vertical ? view.height() : view.width();
    qreal near = m_before ? moreLength : 0;
    qreal far = m_after ? std::max(moreLength, m_rest) : m_rest;
    m_stops.clear();
    if (length <= 0 || (near <= 0 && far <= 0)) {
        m_effect->setEnabled(false);
        return;
    }
    // A view too short for both fades shares its length between them.
    if (near + far > length) {
        const qreal scale = length / (near + far);
        near *= scale;
        far *= scale;
    }
    if (near > 0) {
        m_stops.append({0, Qt::transparent});
        m_stops.append({near / length, Qt::black});
    } else {
        m_stops.append({0, Qt::black});
    }
    if (far > 0) {
        m_stops.append({1 - far / length, Qt::black});
        m_stops.append({1, Qt::transparent});
    } else {
        m_stops.append({1, Qt::black});
    }
    QLinearGradient mask(view.topLeft(), m_orientation == Qt::Vertical ? view.bottomLeft() : view.topRight());
    mask.setStops(m_stops);
    m_effect->setOpacityMask(mask);
    m_effect->setEnabled(true);
}

} // namespace ToolKit
