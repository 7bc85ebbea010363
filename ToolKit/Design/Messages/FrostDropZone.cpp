#include "ToolKit/Design/Messages/FrostDropZone.h"

#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostSymbol.h"
#include "ToolKit/Design/Rows/FrostStack.h"
#include "ToolKit/Design/Surfaces/FrostSurface.h"

#include "Platform/Drawing/ContinuousCorners.h"

#include <QPainter>

namespace ToolKit {

// The panel of a drop zone: as wide as it may be (narrower only when less is
// offered), as tall as its content, drawn by its zone.
class FrostDropPlate : public FrostWidget {
public:
    explicit FrostDropPlate(const FrostDropZone* zone)
        : m_zone(zone)
    {
        setAttribute(Qt::WA_Hover, false);
        setMaximumWidth(FrostDropZone::maximumZoneWidth);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    qreal disabledOpacity() const override { return 1; }
    QSize sizeHint() const override
    {
        const int width = FrostDropZone::maximumZoneWidth;
        return QSize(width, hasHeightForWidth() ? heightForWidth(width) : FrostWidget::sizeHint().height());
    }

protected:
    void paint(QPainter& painter) override { m_zone->paintPlate(painter, rect()); }

private:
    const FrostDropZone* m_zone;
};

FrostDropZone::FrostDropZone(const QString& symbol, const QString& title, const QString& detail, bool targeted,
                             QWidget* actions, QWidget* parent)
    : FrostWidget(parent)
    , m_targeted(targeted)
    , m_plate(new FrostDropPlate(this))
    , m_symbol(new FrostSymbol(symbol, 30, targeted ? Frost::Token::accent : Frost::Token::secondary))
{
    setAttribute(Qt::WA_Hover, false);
    QVBoxLayout* column = FrostStack::column(12, m_plate);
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

    // Centred in whatever room the zone is given, however its caller lays it out.
    QVBoxLayout* room = FrostStack::column(0, this);
    room->addWidget(m_plate, 0, Qt::AlignCenter);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void FrostDropZone::setTargeted(bool targeted)
{
    if (m_targeted == targeted)
        return;
    m_targeted = targeted;
    m_symbol->setColor(targeted ? Frost::Token::accent : Frost::Token::secondary);
    m_plate->update();
}

void FrostDropZone::paintPlate(QPainter& painter, const QRectF& area) const
{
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
