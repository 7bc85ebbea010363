#pragma once

#include <QList>

namespace ToolKit {

// A header that draws a caption over each column of the rows beneath it.
// It tells where both are, so a layout check can see that they line up.
class ColumnHeading {
public:
    virtual ~ColumnHeading() = default;
    // The leading edge of each caption, in the header's coordinates.
    virtual QList<qreal> captionEdges() const = 0;
    // The leading edge of each column of the rows beneath, in the header's
    // coordinates; empty while there are no rows.
    virtual QList<qreal> rowColumnEdges() const = 0;
};

} // namespace ToolKit
