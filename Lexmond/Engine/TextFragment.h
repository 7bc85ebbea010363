#pragma once

#include <QRectF>
#include <QString>

namespace Lexmond {

// One piece of recognised text, usually one printed line of a column.
struct TextFragment {
    // Trimmed of white space at both ends; never empty.
    QString text;
    // In pixels of the picture that was recognised, origin top-left, y down.
    QRectF box;

    friend bool operator==(const TextFragment&, const TextFragment&) = default;
};

} // namespace Lexmond
