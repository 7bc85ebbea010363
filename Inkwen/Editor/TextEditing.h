#pragma once

#include "Inkwen/Model/MarkStyle.h"

#include <QPointF>
#include <QString>
#include <optional>

namespace Inkwen {

// The text box being typed into: new text, or the words of a text mark being
// reworded. It becomes a mark only when typing ends.
struct TextEditing {
    std::optional<qint64> id;  // the mark being reworded
    QPointF origin;            // top-left corner of the box, picture pixels
    double fontSize = 0;       // picture pixels
    MarkStyle style;
    QString text;

    bool operator==(const TextEditing&) const = default;
};

} // namespace Inkwen
