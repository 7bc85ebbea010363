/*
 * Keeps a tile's fill and selected state and paints them in layers: the selectable surface, then
 * the clipped fill, then the border. The two setFill() overloads share one rule, that setting one
 * kind of fill clears the other. The owner sets the selection; activate() runs the action and
 * leaves m_selected alone.
 */
#include "Kadrel/Views/Swatch.h"

#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Surfaces/FrostSurface.h"

#include <QAccessible>
#include <QPainter>
#include <QPainterPath>

namespace Kadrel {

Swatch::Swatch(bool selected, const QString& name, std::function<void()> action, QWidget* parent)
    : FrostPressable(parent), m_selected(selected), m_name(name), m_action(std::move(action))
{
    setToolTip(name);
    setAccessibleName(name);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Swatch::setFill(const QColor& color)
{
    m_color = color;
    // paint() prefers a picture to a colour, so an old picture left here would hide the new
    // colour.
    m_picture = QImage();
    update();
}

void Swatch::setFill(const QImage& picture)
{
    m_picture = picture;
    m_color = QColor();
    update();
}

void Swatch::setSelected(bool selected)
{
    // An unchanged state neither repaints nor tells assistive tools of a change.
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
    QAccessible::State state;
    // The event's state marks which flags changed, not their new values, so this is true on
    // deselecting as well.
    state.selected = true;
    QAccessibleStateChangeEvent event(this, state);
    QAccessible::updateAccessibility(&event);
}

QSize Swatch::sizeHint() const { return {44, fillHeight + 2 * margin}; }
QSize Swatch::minimumSizeHint() const { return {10 + 2 * margin, fillHeight + 2 * margin}; }

void Swatch::activate()
{
    // An empty std::function throws when called, hence the test.
    if (m_action)
        m_action();
}

void Swatch::paint(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF outer = QRectF(rect());
    ToolKit::FrostSurface::selectable(painter, outer, ToolKit::Frost::controlRadius(), m_selected, hovering());
    const QRectF tile = outer.adjusted(margin, margin, -margin, -margin);
    const qreal radius = ToolKit::Frost::smallRadius();
    QPainterPath shape;
    shape.addRoundedRect(tile, radius, radius);
    painter.save();
    painter.setClipPath(shape);
    if (!m_picture.isNull())
        painter.drawImage(tile, m_picture);
    else if (m_color.isValid())
        painter.fillRect(tile, m_color);
    painter.restore();
    const qreal line = ToolKit::Frost::borderWidth();
    // The line is drawn centred on its path; moving in by half its width keeps it inside the tile.
    ToolKit::FrostSurface::borderRounded(painter, tile.adjusted(line / 2, line / 2, -line / 2, -line / 2), radius, line,
                                         ToolKit::Frost::border());
}

} // namespace Kadrel
