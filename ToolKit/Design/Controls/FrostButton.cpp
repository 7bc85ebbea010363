#include "ToolKit/Design/Controls/FrostButton.h"

#include "ToolKit/Design/Access/FrostAccessible.h"

#include "ToolKit/Design/Surfaces/FrostPill.h"
#include "ToolKit/Design/Surfaces/FrostSurface.h"

#include "Platform/Drawing/ContinuousCorners.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ToolKit {
namespace {

constexpr int hoverKey = 0;
constexpr int pressKey = 1;

QFont labelFont()
{
    return Frost::font(FrostText::label, QFont::DemiBold);
}

void paintRound(QPainter& painter, const QRectF& circle, const QColor& fill, const QColor& ring)
{
    const FrostPill pill;
    pill.fill(painter, circle, fill);
    pill.innerBorder(painter, circle, Frost::borderWidth(), ring);
}

} // namespace

FrostButton::FrostButton(const QString& title, FrostButtonStyle style, const QString& symbol, QWidget* parent)
    : FrostPressable(parent)
    , m_title(title)
    , m_style(style)
    , m_symbol(symbol)
{
    setSizePolicy(style.wide ? QSizePolicy::Expanding : QSizePolicy::Maximum, QSizePolicy::Fixed);
    setAccessibleName(title);
    motion().jump(hoverKey, 0);
    motion().jump(pressKey, 0);
}

qreal FrostButton::hoverAmount() const
{
    return std::clamp<qreal>(motion().value(hoverKey, hovering() ? 1 : 0), 0, 1);
}

qreal FrostButton::pressAmount() const
{
    return std::clamp<qreal>(motion().value(pressKey, isDown() ? 1 : 0), 0, 1);
}

void FrostButton::hoverChanged()
{
    animate(hoverKey, hovering() ? 1 : 0, Platform::Curve::ease(easeSeconds));
}

void FrostButton::pressChanged()
{
    animate(pressKey, isDown() ? 1 : 0, Platform::Curve::ease(easeSeconds));
}

void FrostButton::setTitle(const QString& title)
{
    m_title = title;
    setAccessibleName(title);
    updateGeometry();
    update();
}

qreal FrostButton::radius() const
{
    return m_style.small ? Frost::smallRadius() + 1 : Frost::controlRadius();
}

qreal FrostButton::controlHeight() const
{
    const Design& design = Frost::design();
    return m_style.small ? design.smallControlHeight : design.controlHeight;
}

QColor FrostButton::fillColor() const
{
    if (m_style.kind == FrostButtonStyle::Kind::prominent)
        return Frost::accent();
    return Frost::mix(Frost::surface(), Frost::surfaceRaised(), hoverAmount());
}

QColor FrostButton::labelColor() const
{
    switch (m_style.kind) {
    case FrostButtonStyle::Kind::prominent:
        return Frost::onAccent();
    case FrostButtonStyle::Kind::glass:
        return Frost::text();
    case FrostButtonStyle::Kind::destructive:
        return Frost::danger();
    }
    return Frost::text();
}

QColor FrostButton::borderColor() const
{
    switch (m_style.kind) {
    case FrostButtonStyle::Kind::prominent:
        return Qt::transparent;
    case FrostButtonStyle::Kind::glass:
        return Frost::mix(Frost::borderStrong(), Frost::text(), hoverAmount());
    case FrostButtonStyle::Kind::destructive:
        return Frost::faded(Frost::danger(), 0.55 + 0.45 * hoverAmount());
    }
    return Qt::transparent;
}

QSize FrostButton::sizeHint() const
{
    qreal content = QFontMetricsF(labelFont()).horizontalAdvance(m_title);
    if (!m_symbol.isEmpty())
        content += Frost::symbolSide(Frost::design().label.size) + (m_title.isEmpty() ? 0 : symbolGap);
    return QSize(static_cast<int>(std::ceil(content + 2 * horizontalPadding())),
                 static_cast<int>(std::ceil(controlHeight())));
}

QSize FrostButton::minimumSizeHint() const
{
    // A long label is cut rather than the button growing past its space.
    return QSize(static_cast<int>(std::min<qreal>(sizeHint().width(), 2 * horizontalPadding() + 24)),
                 sizeHint().height());
}

bool FrostButton::hits(const QPointF& point) const
{
    return Platform::ContinuousCorners::path(rect(), radius()).contains(point);
}

void FrostButton::paint(QPainter& painter)
{
    const QRectF area = rect();
    const qreal press = pressAmount();
    if (press > 0) {
        // Shrinks about its centre while pressed.
        const qreal s = scale();
        painter.translate(area.center());
        painter.scale(s, s);
        painter.translate(-area.center());
    }
    const qreal r = radius();
    FrostSurface::fillRounded(painter, area, r, fillColor());

    const QFont font = labelFont();
    const QFontMetricsF metrics(font);
    const qreal padding = horizontalPadding();
    const qreal room = std::max<qreal>(0, area.width() - 2 * padding);
    const qreal symbolSide = m_symbol.isEmpty() ? 0 : Frost::symbolSide(Frost::design().label.size);
    const qreal gap = m_symbol.isEmpty() || m_title.isEmpty() ? 0 : symbolGap;
    const QString title = metrics.elidedText(m_title, Qt::ElideRight, std::max<qreal>(0, room - symbolSide - gap) + 1);
    const qreal content = symbolSide + gap + metrics.horizontalAdvance(title);
    qreal x = area.center().x() - std::min(content, room) / 2;
    const QColor ink = labelColor();
    if (!m_symbol.isEmpty()) {
        Frost::drawSymbol(m_symbol, painter, QRectF(x, 0, symbolSide, area.height()), Frost::design().label.size, ink);
        x += symbolSide + gap;
    }
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(QRectF(x, 0, area.right() - padding - x + 1, area.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     title);

    if (press > 0)
        FrostSurface::fillRounded(painter, area, r, QColor(0, 0, 0, qRound(255 * pressTint * press)));
    FrostSurface::borderRounded(painter, area, r, Frost::borderWidth(), borderColor());
}

FrostIconButton::FrostIconButton(const QString& symbol, const QString& help, std::optional<QColor> tint,
                                 QWidget* parent)
    : FrostPressable(parent)
    , m_symbol(symbol)
    , m_tint(tint)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setToolTip(help);
    setAccessibleName(help);
}

bool FrostIconButton::hits(const QPointF& point) const
{
    return FrostPill().path(rect()).contains(point);
}

void FrostIconButton::paint(QPainter& painter)
{
    const QRectF circle(0, 0, side, side);
    paintRound(painter, circle, hovering() ? Frost::surfaceRaised() : Frost::surface(),
               hovering() ? Frost::text() : Frost::borderStrong());
    Frost::drawSymbol(m_symbol, painter, circle, symbolSize, m_tint.value_or(Frost::text()));
}

FrostIconToggle::FrostIconToggle(const QString& symbol, const QString& help, bool on, QWidget* parent)
    : FrostPressable(parent)
    , m_symbol(symbol)
    , m_on(on)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setToolTip(help);
    setAccessibleName(help);
}

void FrostIconToggle::setOn(bool on)
{
    if (m_on == on)
        return;
    m_on = on;
    update();
    FrostAccessible::announce(this);
}

bool FrostIconToggle::hits(const QPointF& point) const
{
    return FrostPill().path(rect()).contains(point);
}

void FrostIconToggle::activate()
{
    m_on = !m_on;
    update();
    FrostAccessible::announce(this);
    emit toggled(m_on);
}

void FrostIconToggle::paint(QPainter& painter)
{
    const QRectF circle(0, 0, FrostIconButton::side, FrostIconButton::side);
    if (m_on)
        paintRound(painter, circle, Frost::selected(), Frost::selected());
    else
        paintRound(painter, circle, hovering() ? Frost::surfaceRaised() : Frost::surface(),
                   hovering() ? Frost::text() : Frost::borderStrong());
    Frost::drawSymbol(m_symbol, painter, circle, FrostIconButton::symbolSize, m_on ? Frost::onSelected() : Frost::text());
}

} // namespace ToolKit
