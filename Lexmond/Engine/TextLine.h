#pragma once

#include <QList>
#include <QRectF>
#include <QString>

namespace Lexmond {

// One line of text in reading order: its fragments left to right.
struct TextLine {
    QString text;   // the fragments' texts joined by single spaces
    QRectF box;     // the union of the fragments' boxes

    friend bool operator==(const TextLine&, const TextLine&) = default;
};

// Lines from top to bottom, in the order they were formed.
using Block = QList<TextLine>;
// Blocks in reading order.
using Layout = QList<Block>;

} // namespace Lexmond
