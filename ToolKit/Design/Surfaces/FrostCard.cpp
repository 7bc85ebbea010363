#include "ToolKit/Design/Surfaces/FrostCard.h"

#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Surfaces/FrostSurface.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QVBoxLayout>

namespace ToolKit {

FrostCard::FrostCard(qreal padding, qreal radius, QWidget* parent)
    : FrostWidget(parent)
    , m_radius(radius)
    , m_layout(new QVBoxLayout(this))
{
    setAttribute(Qt::WA_Hover, false);
    const int p = qRound(padding);
    m_layout->setContentsMargins(p, p, p, p);
    m_layout->setSpacing(0);
    castShadow();
}

void FrostCard::setLifted(bool lifted)
{
    m_lifted = lifted;
    castShadow();
    update();
}

void FrostCard::setChosen(bool chosen)
{
    m_chosen = chosen;
    update();
}

void FrostCard::resetViewState()
{
    FrostWidget::resetViewState();
    castShadow();
}

void FrostCard::castShadow()
{
    // A glass theme casts no shadow.
    if (Frost::theme().glass) {
        setGraphicsEffect(nullptr);
        m_shadow = nullptr;
        return;
    }
    if (!m_shadow) {
        m_shadow = new QGraphicsDropShadowEffect(this);
        setGraphicsEffect(m_shadow);
    }
    const FrostSurface::Shadow shadow = FrostSurface::glassShadow(Frost::isDark(), m_lifted);
    m_shadow->setColor(QColor(0, 0, 0, qRound(255 * shadow.opacity)));
    m_shadow->setBlurRadius(shadow.radius * 2);
    m_shadow->setOffset(shadow.offset);
}

void FrostCard::paint(QPainter& painter)
{
    FrostSurface::glass(painter, rect(), m_radius, m_lifted, m_chosen, false);
}

FrostWell::FrostWell(qreal radius, QWidget* parent)
    : FrostWidget(parent)
    , m_radius(radius)
    , m_layout(new QVBoxLayout(this))
{
    setAttribute(Qt::WA_Hover, false);
    m_layout->setContentsMargins(0, 0, 0, 0);
}

void FrostWell::paint(QPainter& painter)
{
    FrostSurface::well(painter, rect(), m_radius);
}

} // namespace ToolKit
