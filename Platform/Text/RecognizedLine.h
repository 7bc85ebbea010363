#pragma once

#include "Platform/Text/RecognizedWord.h"

#include <QList>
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
    // The line's words, left to right. Tesseract may run one line across
    // a wide gap, such as the gutter between two columns; the words show
    // where the gaps are.
    QList<RecognizedWord> words;

    friend bool operator==(const RecognizedLine&, const RecognizedLine&) = default;
};

} // namespace Platform
