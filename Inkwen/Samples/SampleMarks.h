#pragma once

#include "Inkwen/Model/EditorTool.h"
#include "Inkwen/Model/MarkKind.h"

#include <QHash>
#include <QList>
#include <QPointF>

namespace Inkwen {

class Editor;

// One mark of every kind on the sample screenshot, each drawn through the
// editor's own pointer gestures the way a user would draw it.
class SampleMarks {
public:
    using Ids = QHash<MarkKind, qint64>;

    // Places the twelve marks (blur, pixelate, rectangle, arrow, line,
    // highlighter, ellipse, pen, text and steps 1 to 3) on an editor holding
    // the sample screenshot; gives the id of the last mark of each kind.
    static Ids place(Editor& editor);
    // Picks the tool, presses at the first point, drags through the rest and
    // releases at the last; records the selection under the tool's kind.
    static void draw(EditorTool tool, const QList<QPointF>& points, Editor& editor, Ids& ids);
    // The hand-drawn tick beside the phone number, 21 points in pixels.
    static QList<QPointF> tick();
};

} // namespace Inkwen
