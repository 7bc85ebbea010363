#pragma once

#include "Inkwen/Geometry/Handle.h"
#include "Inkwen/Model/Mark.h"

#include <QPointF>
#include <QRectF>
#include <optional>
#include <variant>

namespace Inkwen {

// The pointer gesture in progress.
struct EditorDrag {
    // A new mark being drawn from the anchor (clamped to the picture).
    struct Creating {
        qint64 id;
        QPointF anchor;
    };
    // A mark being moved from where it was pressed; started once the pointer
    // has travelled far enough to count as a move.
    struct Moving {
        Mark original;
        QPointF from;
        bool started = false;
    };
    struct Resizing {
        Mark original;
        Handle handle;
    };
    // A new crop rectangle spanned from the anchor; previous is the crop that
    // was there at the press.
    struct Cropping {
        QPointF anchor;
        std::optional<QRectF> previous;
        bool started = false;
    };
    struct CropMoving {
        QRectF original;
        QPointF from;
    };
    struct CropResizing {
        QRectF original;
        Handle handle;
    };

    using Gesture = std::variant<Creating, Moving, Resizing, Cropping, CropMoving, CropResizing>;
};

} // namespace Inkwen
