/*
 * Decides the answer to a drag by tests made in turn, each of which answers nothing when it fails;
 * a drag that passes them gets one operation from answer().
 */
#include "Holdra/Panel/DropRule.h"

#include "Holdra/Panel/ScreenShape.h"
#include "Holdra/Shelf/Incoming.h"
#include "Platform/Geometry/HalfOpen.h"

namespace Holdra {

DragOperations DropRule::operation(bool fromShelf, const QPointF& location, const QSizeF& viewSize,
                                   const QStringList& types, DragOperations allowed)
{
    if (fromShelf)
        return {};
    const QRectF inner = QRectF(QPointF(0, 0), viewSize)
                             .adjusted(ScreenShape::band, ScreenShape::band, -ScreenShape::band, -ScreenShape::band);
    if (!Platform::HalfOpen::contains(inner, location))
        return {};
    const QStringList& accepted = Incoming::droppableTypes();
    // One readable type among several is enough. An empty list of types ends here too, because
    // none_of is true of an empty range.
    if (std::none_of(types.begin(), types.end(), [&](const QString& type) { return accepted.contains(type); }))
        return {};
    return answer(allowed);
}

DragOperations DropRule::answer(DragOperations allowed)
{
    for (const unsigned operation : {DragOperations::copy, DragOperations::generic, DragOperations::link})
        if (allowed.allows(operation))
            return {operation};
    return {};
}

} // namespace Holdra
