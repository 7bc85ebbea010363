// Pointer gestures: drawing, moving and resizing marks, choosing a crop, and the pointer's shape.
#include "Inkwen/Editor/Editor.h"

#include "Inkwen/Geometry/Shapes.h"

#include <QLineF>
#include <algorithm>

namespace Inkwen {
namespace {

QPointF clamped(const QPointF& p, const QSize& picture)
{
    return {std::clamp(p.x(), 0.0, double(picture.width())), std::clamp(p.y(), 0.0, double(picture.height()))};
}

QRectF spanning(const QPointF& a, const QPointF& b)
{
    return QRectF(QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                  QPointF(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

// Left and top edges inside, right and bottom outside.
bool halfOpenContains(const QRectF& r, const QPointF& p)
{
    return p.x() >= r.left() && p.x() < r.right() && p.y() >= r.top() && p.y() < r.bottom();
}

} // namespace

std::optional<Mark> Editor::markUnder(const QPointF& point, double reach) const
{
    if (!m_document)
        return std::nullopt;
    const auto& marks = m_document->sheet().marks;
    for (auto it = marks.rbegin(); it != marks.rend(); ++it)
        if (it->hits(point, unit(), reach))
            return *it;
    return std::nullopt;
}

void Editor::startMoving(const Mark& mark, const PointerInput& input)
{
    if (mark.kind == MarkKind::text && input.clickCount > 1) {
        reword(mark);
        return;
    }
    m_document->beginGesture();
    m_drag = EditorDrag::Moving{mark, input.point, false};
}

void Editor::press(const PointerInput& input)
{
    if (!m_document)
        return;
    commitText();
    m_drag.reset();
    const QPointF p = input.point;
    const QPointF c = clamped(p, pictureSize());

    if (m_tool == EditorTool::crop) {
        if (m_cropRect) {
            if (const auto h = Handles::nearest(*m_cropRect, p, input.reach))
                m_drag = EditorDrag::CropResizing{*m_cropRect, *h};
            else if (halfOpenContains(*m_cropRect, p))
                m_drag = EditorDrag::CropMoving{*m_cropRect, p};
            else
                m_drag = EditorDrag::Cropping{c, m_cropRect, false};
        } else {
            m_drag = EditorDrag::Cropping{c, std::nullopt, false};
        }
        notify();
        return;
    }

    if (const auto selected = selectedMark()) {
        if (const auto h = selected->handle(p, input.reach)) {
            m_document->beginGesture();
            m_drag = EditorDrag::Resizing{*selected, *h};
            notify();
            return;
        }
        if (m_tool != EditorTool::select && selected->hits(p, unit(), input.reach)) {
            startMoving(*selected, input);
            notify();
            return;
        }
    }

    const auto under = markUnder(p, input.reach);
    switch (m_tool) {
    case EditorTool::select:
        m_selection = under ? std::optional<qint64>(under->id) : std::nullopt;
        if (under)
            startMoving(*under, input);
        break;
    case EditorTool::text:
        if (under && under->kind == MarkKind::text)
            reword(*under);
        else
            startText(p);
        break;
    case EditorTool::step: {
        Mark step;
        step.kind = MarkKind::step;
        step.style = style(MarkKind::step);
        step.points = {c};
        step.size = unit() * TextSizes::stepRadius(step.style.textSize);
        m_document->beginGesture();
        const qint64 id = m_document->add(step);
        m_selection = id;
        if (const auto stored = m_document->sheet().mark(id))
            m_drag = EditorDrag::Moving{*stored, p, false};
        break;
    }
    default: {
        const auto kind = EditorTools::kind(m_tool);
        if (!kind)
            break;
        Mark mark;
        mark.kind = *kind;
        mark.style = style(*kind);
        mark.points = *kind == MarkKind::pen ? QList<QPointF>{c} : QList<QPointF>{c, c};
        m_document->beginGesture();
        const qint64 id = m_document->add(mark);
        m_selection = id;
        m_drag = EditorDrag::Creating{id, c};
        break;
    }
    }
    notify();
}

void Editor::drag(const PointerInput& input)
{
    if (!m_document || !m_drag)
        return;
    const QSize picture = pictureSize();
    const QPointF p = input.point;
    const QPointF c = clamped(p, picture);
    const double u = unit();

    if (auto* creating = std::get_if<EditorDrag::Creating>(&*m_drag)) {
        auto mark = m_document->sheet().mark(creating->id);
        if (!mark)
            return;
        const QPointF a = creating->anchor;
        switch (mark->kind) {
        case MarkKind::arrow:
        case MarkKind::line:
        case MarkKind::highlighter: mark->points = {a, constrainedLineEnd(p, a, input.shift, picture)}; break;
        case MarkKind::pen:
            if (input.shift) {
                mark->points = {a, constrainedLineEnd(p, a, true, picture)};
            } else {
                if (QLineF(mark->points.last(), c).length() < std::max(input.reach / 6, 0.5))
                    return;
                mark->points.append(c);
            }
            break;
        case MarkKind::rectangle:
        case MarkKind::ellipse:
        case MarkKind::blur:
        case MarkKind::pixelate: {
            const QRectF r = spanning(a, constrainedBoxCorner(p, a, input.shift, picture));
            mark->points = {r.topLeft(), QPointF(r.right(), r.bottom())};
            if (MarkKinds::hides(mark->kind))
                *mark = mark->pixelSnapped(picture, u);
            break;
        }
        default: return;
        }
        m_document->update(*mark);
    } else if (auto* moving = std::get_if<EditorDrag::Moving>(&*m_drag)) {
        QPointF d = p - moving->from;
        if (!moving->started && QLineF(QPointF(), d).length() < 0.5 * input.reach)
            return;
        if (input.shift) {
            if (std::abs(d.y()) <= std::abs(d.x()))
                d.setY(0);
            else
                d.setX(0);
        }
        m_document->update(moving->original.moved(d.x(), d.y(), picture, u));
        moving->started = true;
    } else if (auto* resizing = std::get_if<EditorDrag::Resizing>(&*m_drag)) {
        m_document->update(resizing->original.resized(resizing->handle, p, input.shift, picture, u));
    } else if (auto* cropping = std::get_if<EditorDrag::Cropping>(&*m_drag)) {
        const QRectF r = spanning(cropping->anchor, constrainedBoxCorner(p, cropping->anchor, input.shift, picture));
        if (r.width() < 4 || r.height() < 4)
            return;
        m_cropRect = normalisedCrop(r, picture);
        cropping->started = true;
    } else if (auto* cropMoving = std::get_if<EditorDrag::CropMoving>(&*m_drag)) {
        const QPointF d = p - cropMoving->from;
        m_cropRect = movedCrop(cropMoving->original, d.x(), d.y(), picture);
    } else if (auto* cropResizing = std::get_if<EditorDrag::CropResizing>(&*m_drag)) {
        const QRectF r = cropResizing->original;
        const Handle h = cropResizing->handle;
        QRectF next = r;
        switch (h) {
        case Handle::top: next = spanning({r.left(), c.y()}, {r.right(), r.bottom()}); break;
        case Handle::bottom: next = spanning({r.left(), r.top()}, {r.right(), c.y()}); break;
        case Handle::left: next = spanning({c.x(), r.top()}, {r.right(), r.bottom()}); break;
        case Handle::right: next = spanning({r.left(), r.top()}, {c.x(), r.bottom()}); break;
        case Handle::start:
        case Handle::end: break;
        default: {
            const QPointF anchor = Handles::point(Handles::opposite(h), r);
            next = spanning(anchor, constrainedBoxCorner(p, anchor, input.shift, picture));
        }
        }
        m_cropRect = normalisedCrop(next, picture);
    }
    notify();
}

void Editor::release(const PointerInput& input)
{
    if (!m_drag)
        return;
    const EditorDrag::Gesture gesture = *m_drag;
    m_drag.reset();
    if (!m_document) {
        notify();
        return;
    }
    if (const auto* creating = std::get_if<EditorDrag::Creating>(&gesture)) {
        const auto mark = m_document->sheet().mark(creating->id);
        if (mark && !mark->isTooSmall(input.reach)) {
            if (mark->kind == MarkKind::pen) {
                Mark thinned = *mark;
                thinned.points = simplified(mark->points, std::max(input.reach / 12, 0.3));
                m_document->update(thinned);
            }
            m_document->endGesture();
        } else {
            m_document->cancelGesture();
            m_selection.reset();
        }
    } else if (std::holds_alternative<EditorDrag::Moving>(gesture)) {
        m_document->endGesture();
    } else if (std::holds_alternative<EditorDrag::Resizing>(gesture)) {
        const auto selected = selectedMark();
        if (selected && selected->isTooSmall(input.reach))
            m_document->cancelGesture();
        else
            m_document->endGesture();
    } else if (const auto* cropping = std::get_if<EditorDrag::Cropping>(&gesture)) {
        if (!cropping->started)
            m_cropRect = cropping->previous;
    }
    notify();
}

PointerShape Editor::cursor(const QPointF& p, double reach) const
{
    using Kind = PointerShape::Kind;
    if (!m_document)
        return PointerShape::of(Kind::arrow);
    if (m_tool == EditorTool::crop) {
        if (!m_cropRect)
            return PointerShape::of(Kind::crosshair);
        if (const auto h = Handles::nearest(*m_cropRect, p, reach))
            return PointerShape::resize(*h);
        return PointerShape::of(halfOpenContains(*m_cropRect, p) ? Kind::move : Kind::crosshair);
    }
    if (const auto selected = selectedMark()) {
        if (const auto h = selected->handle(p, reach))
            return PointerShape::resize(*h);
        if (m_tool != EditorTool::select && selected->hits(p, unit(), reach))
            return PointerShape::of(Kind::move);
    }
    if (m_tool == EditorTool::text)
        return PointerShape::of(Kind::text);
    if (m_tool == EditorTool::select)
        return PointerShape::of(markUnder(p, reach) ? Kind::move : Kind::arrow);
    return PointerShape::of(Kind::crosshair);
}

} // namespace Inkwen
