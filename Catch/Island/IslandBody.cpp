#include "Catch/Island/IslandBody.h"

#include "Catch/Island/IslandColors.h"
#include "Catch/Island/IslandGlass.h"
#include "Catch/Island/IslandTime.h"
#include "Catch/Panel/NotchLayout.h"
#include "Catch/Panel/NotchMath.h"
#include "Catch/Panel/NotchModel.h"
#include "Platform/Drawing/Blur.h"
#include "Platform/Drawing/DropShadow.h"
#include "Platform/Drawing/Layer.h"
#include "Platform/Drawing/TextReport.h"
#include "Platform/Drawing/UnevenCorners.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Catch {
namespace {

constexpr qreal kShadeDepth = 1.9;   // the shade under the notch, in notch heights
constexpr qreal kShallowest = 24;
constexpr qreal kFaceBlur = 8;

// The lower edge catches the light.
void paintEdge(QPainter& p, const IslandBody::Shape& s)
{
    QLinearGradient edge(QPointF(0, s.rect.top()), QPointF(0, s.rect.bottom()));
    edge.setColorAt(0, IslandColors::white(0));
    edge.setColorAt(1, IslandColors::white(0.18));
    QPen line(QBrush(edge), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    line.setMiterLimit(10);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(p.opacity() * s.opening);
    p.setPen(line);
    p.setBrush(Qt::NoBrush);
    p.drawPath(s.outline);
    p.restore();
}

} // namespace

IslandBody::Shape IslandBody::shape(const NotchModel& model, const Liquid& liquid)
{
    Shape s;
    const QSizeF full = model.face() == NotchModel::Face::done ? NotchLayout::done : NotchLayout::open;
    s.opening = NotchMath::solidity(liquid.height, model.notch(), full);
    s.radius = std::min(1.3 * s.opening, 1.0) * 22 + 12;
    s.rect = NotchMath::island(QSizeF(std::max(liquid.width, 1.0), std::max(liquid.height, 1.0)));
    s.outline = Platform::UnevenCorners::path(s.rect, {0, 0, s.radius, s.radius});
    return s;
}

IslandBody::Faces IslandBody::faces(const NotchModel& model, IslandTime& time)
{
    Faces f;
    const bool done = model.face() == NotchModel::Face::done;
    if (!time.film()) {
        f.grid = !done;
        f.done = done;
        f.doneValue = done ? 1 : 0;
        return f;
    }
    f.doneValue = time.value(QStringLiteral("face.done"), done ? 1 : 0, Platform::Curve::ease(0.22));
    f.grid = f.doneValue < 0.999 && !model.choices().isEmpty();
    f.done = f.doneValue > 0.001;
    return f;
}

QHash<NotchTarget, QRectF> IslandBody::paint(QPainter& painter, const NotchModel& model, const Liquid& liquid,
                                             IslandTime& time, std::optional<DoneFace::Button> hovering,
                                             const QWidget* paintedOn, std::optional<int> leaveOut)
{
    const Shape s = shape(model, liquid);
    const Faces f = faces(model, time);
    // A done face that went away comes in afresh the next time.
    if (!f.done)
        time.forget(QStringLiteral("done."));
    std::optional<GridFace::Layout> grid;
    if (f.grid)
        grid = GridFace::layout(model, painter.device());
    QHash<NotchTarget, QRectF> frames = grid ? GridFace::frames(*grid) : QHash<NotchTarget, QRectF>();

    const double a = s.opening;
    if (a <= 0)
        return frames;
    // Where the tiles and the done face lay their texts, before the tiles
    // are tilted and drawn; the header says its own as it lays them.
    if (grid && paintedOn) {
        for (const TileView::Layout& tile : grid->tiles) {
            for (const Platform::PaintedText& text : tile.texts)
                Platform::TextReport::add(*paintedOn, text);
        }
    }
    if (f.done && paintedOn) {
        for (const Platform::PaintedText& text : DoneFace::layout(model, painter.device()).texts)
            Platform::TextReport::add(*paintedOn, text);
    }

    // The island's shadow, cast by its glass: the faint face on top of the
    // glass hardly changes its outline.
    const bool solid = model.face() == NotchModel::Face::done;
    const QColor glass = IslandGlass::fill(time.film(), solid);
    Platform::DropShadow::draw(painter, s.outline, IslandColors::black(a * 0.5 * glass.alphaF() * a), 40,
                               QPointF(0, 26));

    QPainter& p = painter;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipPath(s.outline, Qt::IntersectClip);
    if (time.film()) {
        IslandGlass::paint(p, s.outline, true, false, a * (1 - f.doneValue));
        IslandGlass::paint(p, s.outline, true, true, a * f.doneValue);
    } else {
        IslandGlass::paint(p, s.outline, false, solid, a);
    }

    // Black under the notch, so island and notch read as one.
    const qreal shade = std::max(model.notch().size.height(), kShallowest) * kShadeDepth;
    QLinearGradient dark(QPointF(0, s.rect.top()), QPointF(0, s.rect.top() + shade));
    dark.setColorAt(0, Qt::black);
    dark.setColorAt(0.5, Qt::black);
    dark.setColorAt(1, IslandColors::black(0));
    p.fillRect(QRectF(s.rect.left(), s.rect.top(), s.rect.width(), shade), dark);

    // The face fades in, sharpens and grows by 3 % from the top centre as the
    // island opens; fully open it is drawn straight in place.
    const auto drawFaces = [&](QPainter& q) {
        if (f.grid) {
            q.save();
            q.setOpacity(q.opacity() * (1 - f.doneValue));
            m_grid.paint(q, model, *grid, time, paintedOn, leaveOut);
            q.restore();
        }
        if (f.done) {
            q.save();
            q.setOpacity(q.opacity() * f.doneValue);
            DoneFace::paint(q, model, DoneFace::layout(model, q.device()), time, hovering);
            q.restore();
        }
    };
    if (a >= 1) {
        drawFaces(p);
    } else {
        const QRectF faceRect = NotchMath::island(f.grid ? NotchLayout::open : NotchLayout::done);
        Platform::Layer face(faceRect.intersected(s.rect), p);
        drawFaces(face.painter());
        face.end();
        const double blur = (1 - a) * kFaceBlur;
        if (blur > 0.05)
            face.setImage(Platform::Blur::gaussian(face.image(), blur * face.scale()));
        const qreal grow = 0.97 + 0.03 * a;
        p.translate(NotchLayout::center, 0);
        p.scale(grow, grow);
        p.translate(-NotchLayout::center, 0);
        face.drawOnto(p, a * a);
    }
    p.restore();

    if (!leaveOut)
        paintEdge(p, s);
    return frames;
}

void IslandBody::paintOver(QPainter& painter, const NotchModel& model, const Liquid& liquid,
                           const TileView::Layout& tile, IslandTime& time, TileView::Kept* kept)
{
    // The painter as paint() had it for the open grid's last tile: cut to
    // the island, at full opacity. A tile that lies well inside the island
    // is not cut at all, which spares cutting every pixel it draws (see the
    // figure beside the cut of a tile's shadows, TileView).
    const Shape s = shape(model, liquid);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = TileView::area(model, tile, time, kept);
    if (!s.outline.contains(area.adjusted(-1, -1, 1, 1)))
        painter.setClipPath(s.outline, Qt::IntersectClip);
    TileView::paint(painter, model, tile, time, kept);
    painter.restore();
    paintEdge(painter, s);
}

} // namespace Catch
