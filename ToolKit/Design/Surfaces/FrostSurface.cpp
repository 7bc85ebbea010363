#include "ToolKit/Design/Surfaces/FrostSurface.h"

#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Surfaces/FrostShadow.h"
#include "ToolKit/Design/Theme/ThemeStore.h"

#include "Platform/Drawing/ContinuousCorners.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>

namespace ToolKit {
namespace {

using Platform::ContinuousCorners;

} // namespace

void FrostSurface::fillRounded(QPainter& painter, const QRectF& rect, qreal radius, const QBrush& brush)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush);
    painter.drawPath(ContinuousCorners::path(rect, radius));
    painter.restore();
}

void FrostSurface::borderRounded(QPainter& painter, const QRectF& rect, qreal radius, qreal width,
                                 const QBrush& brush)
{
    ContinuousCorners::innerBorder(painter, rect, radius, width, brush);
}

void FrostSurface::background(QPainter& painter, const QRectF& rect)
{
    background(painter, rect, Frost::theme());
}

void FrostSurface::background(QPainter& painter, const QRectF& rect, const Theme& theme)
{
    ThemeStore& store = ThemeStore::shared();
    QList<QColor> colors;
    for (const QString& hex : theme.background)
        colors << store.color(hex);
    if (colors.isEmpty())
        colors << QColor(Qt::black);
    if (colors.size() == 1)
        colors << colors.first();

    painter.save();
    QLinearGradient gradient(QPointF(rect.center().x(), rect.top()), QPointF(rect.center().x(), rect.bottom()));
    for (int i = 0; i < colors.size(); ++i)
        gradient.setColorAt(qreal(i) / (colors.size() - 1), colors.at(i));
    painter.fillRect(rect, gradient);

    // Glows: at most three, from fixed corners, reaching past the longer side.
    static const QPointF centres[3] = {{0.05, 0}, {1, 1}, {1, 0}};
    const qreal longer = std::max(rect.width(), rect.height());
    const int glows = std::min<int>(3, static_cast<int>(theme.glows.size()));
    for (int i = 0; i < glows; ++i) {
        const QColor color = store.color(theme.glows.at(i));
        const QPointF centre(rect.left() + centres[i].x() * rect.width(), rect.top() + centres[i].y() * rect.height());
        QRadialGradient glow(centre, longer * (i == 0 ? 0.62 : 0.55));
        glow.setColorAt(0, color);
        glow.setColorAt(0.5, Frost::faded(color, 0.3));
        glow.setColorAt(1, Qt::transparent);
        painter.fillRect(rect, glow);
    }
    painter.restore();
}

FrostSurface::Shadow FrostSurface::glassShadow(bool dark, bool lifted)
{
    if (lifted)
        return {dark ? 0.34 : 0.13, 14, QPointF(0, 6)};
    return {dark ? 0.2 : 0.05, 6, QPointF(0, 2)};
}

void FrostSurface::glass(QPainter& painter, const QRectF& rect, qreal radius, bool lifted, bool chosen,
                         bool withShadow)
{
    const Theme theme = Frost::theme();
    const Design& design = Frost::design();
    if (theme.glass) {
        // A faint sheen behind the fill, from the top edge to the middle.
        QLinearGradient sheen(rect.topLeft(), QPointF(rect.left(), rect.center().y()));
        sheen.setColorAt(0, QColor(255, 255, 255, qRound(255 * 0.05)));
        sheen.setColorAt(1, Qt::transparent);
        fillRounded(painter, rect, radius, sheen);
    } else if (withShadow) {
        const Shadow shadow = glassShadow(theme.isDark(), lifted);
        FrostShadow::rounded(painter, rect, radius, shadow.opacity, shadow.radius, shadow.offset);
    }
    fillRounded(painter, rect, radius, lifted ? Frost::surfaceRaised() : Frost::surface());

    if (chosen) {
        borderRounded(painter, rect, radius, design.selectedBorderWidth, Frost::selected());
    } else if (theme.glass) {
        QLinearGradient edge(rect.topLeft(), rect.bottomLeft());
        edge.setColorAt(0, Frost::borderStrong());
        edge.setColorAt(1, Frost::border());
        borderRounded(painter, rect, radius, design.borderWidth, edge);
    } else {
        borderRounded(painter, rect, radius, design.borderWidth, lifted ? Frost::borderStrong() : Frost::border());
    }
}

void FrostSurface::well(QPainter& painter, const QRectF& rect, qreal radius)
{
    fillRounded(painter, rect, radius, Frost::well());
    borderRounded(painter, rect, radius, Frost::borderWidth(), Frost::border());
}

void FrostSurface::selectable(QPainter& painter, const QRectF& rect, qreal radius, bool selected, bool hovering)
{
    const Design& design = Frost::design();
    fillRounded(painter, rect, radius, selected || hovering ? Frost::surfaceRaised() : Frost::surface());
    if (selected)
        borderRounded(painter, rect, radius, design.selectedBorderWidth, Frost::selected());
    else
        borderRounded(painter, rect, radius, design.borderWidth, hovering ? Frost::borderStrong() : Frost::border());
}

void FrostSurface::plate(QPainter& painter, const QRectF& rect, qreal radius, std::optional<QColor> tone)
{
    FrostShadow::rounded(painter, rect, radius, Frost::isDark() ? 0.45 : 0.18, 16, QPointF(0, 6));
    fillRounded(painter, rect, radius, Frost::ink());
    fillRounded(painter, rect, radius, Frost::surface());
    if (tone)
        borderRounded(painter, rect, radius, 1.5, *tone);
    else
        borderRounded(painter, rect, radius, Frost::borderWidth(), Frost::borderStrong());
}

void FrostSurface::field(QPainter& painter, const QRectF& rect, qreal radius)
{
    fillRounded(painter, rect, radius, Frost::surface());
    borderRounded(painter, rect, radius, Frost::borderWidth(), Frost::borderStrong());
}

void FrostSurface::softWash(QPainter& painter, const QRectF& rect, std::uint32_t tint, qreal strength,
                            QPointF corner, qreal reach)
{
    if (reach <= 0)
        return;
    const QColor color = Frost::color(tint);
    const QPointF centre(rect.left() + corner.x() * rect.width(), rect.top() + corner.y() * rect.height());
    QRadialGradient wash(centre, reach);
    wash.setColorAt(0, Frost::faded(color, strength * 0.2));
    wash.setColorAt(0.5, Frost::faded(color, strength * 0.05));
    wash.setColorAt(1, Qt::transparent);
    painter.fillRect(rect, wash);
}

void FrostSurface::softCard(QPainter& painter, const QRectF& rect, std::uint32_t tint, qreal radius,
                            qreal strength)
{
    painter.save();
    painter.setClipPath(ContinuousCorners::path(rect, radius), Qt::IntersectClip);
    softWash(painter, rect, tint, strength, QPointF(0, 0), 300);
    painter.restore();
    // The primary label colour of the scheme, very faint.
    const QColor label = Frost::isDark() ? QColor(Qt::white) : QColor(Qt::black);
    fillRounded(painter, rect, radius, Frost::faded(label, 0.055));
}

} // namespace ToolKit
