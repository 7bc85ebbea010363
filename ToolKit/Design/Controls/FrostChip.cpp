#include "ToolKit/Design/Controls/FrostChip.h"

#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Surfaces/FrostPill.h"
#include "Platform/Drawing/TextReport.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace ToolKit {
namespace {

// The round remove button of a removable chip.
class RemoveButton : public FrostPressable {
public:
    explicit RemoveButton(QWidget* parent)
        : FrostPressable(parent)
    {
        setFixedSize(static_cast<int>(FrostRemovableChip::removeSide), static_cast<int>(FrostRemovableChip::removeSide));
    }
    qreal disabledOpacity() const override { return 1; }

protected:
    bool hits(const QPointF& point) const override { return FrostPill().path(rect()).contains(point); }
    void paint(QPainter& painter) override
    {
        FrostPill().fill(painter, rect(), Frost::border());
        const QString symbol = QStringLiteral("xmark");
        Frost::drawSymbol(symbol, painter, rect(), 8, Frost::secondary());
    }
};

} // namespace

FrostChip::FrostChip(const QString& title, const QString& symbol, bool on, QWidget* parent)
    : FrostPressable(parent)
    , m_title(title)
    , m_symbol(symbol)
    , m_on(on)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void FrostChip::setOn(bool on)
{
    if (m_on == on)
        return;
    m_on = on;
    updateGeometry();
    update();
}

Frost::Token FrostChip::borderToken() const
{
    if (m_on)
        return Frost::Token::selected;
    return hovering() ? Frost::Token::text : Frost::Token::borderStrong;
}

qreal FrostChip::borderWidth() const
{
    return m_on ? Frost::design().selectedBorderWidth : Frost::borderWidth();
}

QFont FrostChip::titleFont() const
{
    return Frost::font(FrostText::label, m_on ? QFont::DemiBold : QFont::Medium);
}

QSize FrostChip::sizeHint() const
{
    qreal width = 2 * padding + QFontMetricsF(titleFont()).horizontalAdvance(m_title);
    if (!m_symbol.isEmpty())
        width += Frost::symbolSide(symbolSize) + spacing;
    return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(Frost::design().smallControlHeight));
}

bool FrostChip::hits(const QPointF& point) const
{
    return FrostPill().path(rect()).contains(point);
}

void FrostChip::paint(QPainter& painter)
{
    const QRectF area = rect();
    const FrostPill pill;
    pill.fill(painter, area, m_on ? Frost::surfaceRaised() : Frost::surface());
    pill.innerBorder(painter, area, borderWidth(), Frost::resolve(borderToken()));
    const QColor ink = Frost::text();
    qreal x = padding;
    if (!m_symbol.isEmpty()) {
        const qreal side = Frost::symbolSide(symbolSize);
        Frost::drawSymbol(m_symbol, painter, QRectF(x, 0, side, area.height()), symbolSize, ink);
        x += side + spacing;
    }
    const QRectF title(x, 0, area.width() - x - padding + 1, area.height());
    Platform::TextReport::add(*this, {.rect = title, .text = m_title, .font = titleFont()});
    painter.setFont(titleFont());
    painter.setPen(ink);
    painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter, m_title);
}

FrostRemovableChip::FrostRemovableChip(const QString& title, const QString& symbol, const QString& removeHelp,
                                       QWidget* parent)
    : FrostWidget(parent)
    , m_title(title)
    , m_symbol(symbol)
    , m_remove(new RemoveButton(this))
{
    setAttribute(Qt::WA_Hover, false);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_remove->setToolTip(removeHelp);
    // A screen reader names the item the button removes.
    m_remove->setAccessibleName(removeHelp + QLatin1Char(' ') + title);
    connect(m_remove, &FrostPressable::clicked, this, &FrostRemovableChip::removeRequested);
}

QSize FrostRemovableChip::sizeHint() const
{
    qreal width = leadingPadding + QFontMetricsF(Frost::font(FrostText::label)).horizontalAdvance(m_title) + spacing +
                  removeSide + trailingPadding;
    if (!m_symbol.isEmpty())
        width += Frost::symbolSide(FrostChip::symbolSize) + spacing;
    return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(Frost::design().smallControlHeight));
}

void FrostRemovableChip::resizeEvent(QResizeEvent* event)
{
    FrostWidget::resizeEvent(event);
    m_remove->move(static_cast<int>(width() - trailingPadding - removeSide),
                   static_cast<int>((height() - removeSide) / 2));
}

void FrostRemovableChip::paint(QPainter& painter)
{
    const QRectF area = rect();
    const FrostPill pill;
    pill.fill(painter, area, Frost::surface());
    pill.innerBorder(painter, area, Frost::borderWidth(), Frost::borderStrong());
    qreal x = leadingPadding;
    if (!m_symbol.isEmpty()) {
        const qreal side = Frost::symbolSide(FrostChip::symbolSize);
        Frost::drawSymbol(m_symbol, painter, QRectF(x, 0, side, area.height()), FrostChip::symbolSize,
                          Frost::secondary());
        x += side + spacing;
    }
    painter.setFont(Frost::font(FrostText::label));
    painter.setPen(Frost::text());
    const qreal room = area.width() - x - spacing - removeSide - trailingPadding;
    const QRectF title(x, 0, room + 1, area.height());
    Platform::TextReport::add(*this, {.rect = title, .text = m_title, .font = painter.font()});
    painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter, m_title);
}

} // namespace ToolKit
