#pragma once

#include "Holdra/Shelf/DragOperations.h"

#include <QPointF>
#include <QSizeF>
#include <QStringList>

namespace Holdra {

// Whether the shelf takes a drag, and how: never an item of its own, never
// on the band round the plate where its shadow falls, only for something it
// can read, and copy (or link when only link is allowed), never move.
struct DropRule {
    static DragOperations operation(bool fromShelf, const QPointF& location, const QSizeF& viewSize,
                                    const QStringList& types, DragOperations allowed);
    // The one operation the shelf answers to what a source allows: copy,
    // else generic, else link; never move (the source would delete what it
    // gave), nothing when none of the three is allowed.
    static DragOperations answer(DragOperations allowed);
};

} // namespace Holdra
