#include "ToolKit/Design/Messages/FrostDropZone.h"

#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostSymbol.h"
#include "ToolKit/Design/Rows/FrostStack.h"
#include "ToolKit/Design/Surfaces/FrostSurface.h"

#include "Platform/Drawing/ContinuousCorners.h"

#include <QLayout>
#include <QPainter>

#include <algorithm>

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

namespace {

// Holds a zone's panel in the middle of the zone: as wide as the panel may
// be (narrower only when less is offered) and as tall as its content at that
// width. A box layout would ask the panel for its height at the zone's whole
// width, too little for a panel whose lines wrap at its own narrower width.
class PlateRoom : public QLayout {
public:
    explicit PlateRoom(QWidget* parent) : QLayout(parent) { setContentsMargins(0, 0, 0, 0); }
    ~PlateRoom() override { delete m_item; }

    void addItem(QLayoutItem* item) override
    {
        delete m_item;
        m_item = item;
    }
    int count() const override { return m_item ? 1 : 0; }
    QLayoutItem* itemAt(int index) const override { return index == 0 ? m_item : nullptr; }
    QLayoutItem* takeAt(int index) override
    {
        if (index != 0)
            return nullptr;
        QLayoutItem* item = m_item;
        m_item = nullptr;
        return item;
    }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return m_item && m_item->hasHeightForWidth(); }
    int heightForWidth(int width) const override { return m_item ? heightAt(plateWidth(width)) : -1; }
    QSize sizeHint() const override { return m_item ? m_item->sizeHint() : QSize(); }
    QSize minimumSize() const override { return m_item ? m_item->minimumSize() : QSize(); }
    void setGeometry(const QRect& rect) override
    {
        QLayout::setGeometry(rect);
        if (!m_item)
            return;
        const int width = plateWidth(rect.width());
        const int height = std::min(rect.height(), heightAt(width));
        m_item->setGeometry(QRect(rect.x() + (rect.width() - width) / 2, rect.y() + (rect.height() - height) / 2,
                                  width, height));
    }

private:
    int plateWidth(int offered) const { return std::min(offered, m_item->maximumSize().width()); }
    int heightAt(int width) const
    {
        return m_item->hasHeightForWidth() ? m_item->heightForWidth(width) : m_item->sizeHint().height();
    }

    QLayoutItem* m_item = nullptr;
};

} // namespace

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
        // Centred lines wrap even, no word left alone under the others.
        m_detail->setBalanced(true);
        m_detail->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        textColumn->addWidget(m_detail);
    }
    column->addWidget(texts);
    if (actions)
        column->addWidget(actions, 0, Qt::AlignHCenter);

    // Centred in whatever room the zone is given, however its caller lays it out.
    auto* room = new PlateRoom(this);
    room->addWidget(m_plate);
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
