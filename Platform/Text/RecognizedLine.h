#pragma once

#include <QRectF>
#include <QString>

namespace Platform {

// One line of text found in a picture.
struct RecognizedLine {
    // The words of the line, single-spaced, trimmed; never empty.
    QString text;
    // Where the line lies, in pixels of the recognised picture, origin at the
    // top-left corner, y growing downwards.
    QRectF box;
    // The engine's confidence in the line, 0 to 100.
    double confidence = 0;

    friend bool operator==(const RecognizedLine&, const RecognizedLine&) = default;
};

} // namespace Platform
