#pragma once

#include "Platform/Text/BarcodeKind.h"

#include <QByteArray>
#include <QPolygon>
#include <QString>

namespace Platform {

// One barcode or matrix code found in a picture.
struct Barcode {
    BarcodeKind kind = BarcodeKind::qr;
    // The content as text, or empty when it has no text form (binary data).
    QString text;
    // The content as stored in the code.
    QByteArray bytes;
    // The code's corners in pixels of the picture (top-left, top-right,
    // bottom-right, bottom-left of the code itself).
    QPolygon position;

    friend bool operator==(const Barcode&, const Barcode&) = default;
};

} // namespace Platform
