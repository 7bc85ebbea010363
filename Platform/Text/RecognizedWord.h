#pragma once

#include <QRectF>
#include <QString>

namespace Platform {

// One word of a recognised line.
struct RecognizedWord {
    QString text;       // never empty
    QRectF box;         // picture pixels, origin top-left, y down
    double confidence = 0;  // 0 to 100

    friend bool operator==(const RecognizedWord&, const RecognizedWord&) = default;
};

} // namespace Platform
