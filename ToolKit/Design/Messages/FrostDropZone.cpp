#include "ToolKit/Design/Messages/FrostDropZone.h"

#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostSymbol.h"
#include "ToolKit/Design/Rows/FrostStack.h"
#include "ToolKit/Design/Surfaces/FrostSurface.h"

#include "Platform/Drawing/ContinuousCorners.h"

#include <QPainter>

namespace ToolKit {

FrostDropZone::FrostDropZone(const QString& symbol, const QString& title, const QString& detail, bool targeted,
                             QWidget* actions, QWidget* parent)
    : FrostWidget(parent)
    , m_targeted(targeted)
    , m_symbol(new FrostSymbol(symbol, 30, targeted ? Frost::Token::accent : Frost::Token::secondary))
{
    setAttribute(Qt::WA_Hover, false);
    QVBoxLayout* column = FrostStack::column(12, this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->addWidget(m_symbol, 0, Qt::AlignHCenter);

    auto* texts = new QWidget;
    QVBoxLayout* textColumn = FrostStack::column(4, texts);
    m_title = new FrostLabel(title, FrostText::headline, Frost::Token::text);
    m_title->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    textColumn->addWidget(m_title);
    if (!detail.isEmpty()) {
        m_detail = new FrostLabel(detail, FrostText::detail, Frost::Token::secondary);
        m_detail->setMaximumLines(0);
        m_detail->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        textColumn->addWidget(m_detail);
    }
    column->addWidget(texts);
    if (actions)
        column->addWidget(actions, 0, Qt::AlignHCenter);
    setMaximumWidth(maximumZoneWidth);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void FrostDropZone::setTargeted(bool targeted)
{
    if (m_targeted == targeted)
        return;
    m_targeted = targeted;
    m_symbol->setColor(targeted ? Frost::Token::accent : Frost::Token::secondary);
    update();
}

QSize FrostDropZone::sizeHint() const
{
    return QSize(maximumZoneWidth, FrostWidget::sizeHint().height());
}

void FrostDropZone::paint(QPainter& painter)
{
    const QRectF area = rect();
    const qreal radius = Frost::cardRadius();
    FrostSurface::fillRounded(painter, area, radius, m_targeted ? Frost::surfaceRaised() : Frost::surface());
    // A dashed inner border: 6 long, 5 apart (Qt counts dashes in line widths).
    const qreal width = borderWidth();
    QPen pen(m_targeted ? Frost::accent() : Frost::borderStrong(), width, Qt::CustomDashLine, Qt::FlatCap,
             Qt::MiterJoin);
    pen.setDashPattern({6 / width, 5 / width});
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const qreal half = width / 2;
    painter.drawPath(
        Platform::ContinuousCorners::path(area.adjusted(half, half, -half, -half), std::max<qreal>(0, radius - half)));
}

} // namespace ToolKit
