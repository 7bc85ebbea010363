#include "Inkwen/Geometry/Handle.h"

#include <QLineF>

namespace Inkwen {

const QList<Handle>& Handles::all()
{
    static const QList<Handle> list{Handle::start,  Handle::end,         Handle::topLeft, Handle::top,
                                    Handle::topRight, Handle::right,     Handle::bottomRight, Handle::bottom,
                                    Handle::bottomLeft, Handle::left};
    return list;
}

Handle Handles::opposite(Handle handle)
{
    switch (handle) {
    case Handle::start: return Handle::end;
    case Handle::end: return Handle::start;
    case Handle::topLeft: return Handle::bottomRight;
    case Handle::top: return Handle::bottom;
    case Handle::topRight: return Handle::bottomLeft;
    case Handle::right: return Handle::left;
    case Handle::bottomRight: return Handle::topLeft;
    case Handle::bottom: return Handle::top;
    case Handle::bottomLeft: return Handle::topRight;
    case Handle::left: return Handle::right;
    }
    return handle;
}

QPointF Handles::point(Handle handle, const QRectF& r)
{
    const double midX = r.left() + r.width() / 2, midY = r.top() + r.height() / 2;
    switch (handle) {
    case Handle::start:
    case Handle::topLeft: return {r.left(), r.top()};
    case Handle::end:
    case Handle::bottomRight: return {r.right(), r.bottom()};
    case Handle::top: return {midX, r.top()};
    case Handle::topRight: return {r.right(), r.top()};
    case Handle::right: return {r.right(), midY};
    case Handle::bottom: return {midX, r.bottom()};
    case Handle::bottomLeft: return {r.left(), r.bottom()};
    case Handle::left: return {r.left(), midY};
    }
    return {};
}

const QList<Handle>& Handles::corners()
{
    static const QList<Handle> list{Handle::topLeft, Handle::topRight, Handle::bottomRight, Handle::bottomLeft};
    return list;
}

const QList<Handle>& Handles::boxHandles()
{
    static const QList<Handle> list{Handle::topLeft, Handle::topRight, Handle::bottomRight, Handle::bottomLeft,
                                    Handle::top,     Handle::right,    Handle::bottom,      Handle::left};
    return list;
}

bool Handles::isCorner(Handle handle) { return corners().contains(handle); }

std::optional<Handle> Handles::nearest(const QRectF& rect, const QPointF& point, double reach)
{
    std::optional<Handle> best;
    double bestDistance = 0;
    for (Handle h : boxHandles()) {
        const double d = QLineF(point, Handles::point(h, rect)).length();
        if (d > reach)
            continue;
        if (!best || d < bestDistance) {
            best = h;
            bestDistance = d;
        }
    }
    return best;
}

} // namespace Inkwen
