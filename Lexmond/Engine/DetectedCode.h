#pragma once

#include <QString>

namespace Lexmond {

// A barcode or matrix code found in a picture.
struct DetectedCode {
    QString kind;      // display name of its symbology ("QR code")
    QString payload;   // its content as text; never empty

    friend bool operator==(const DetectedCode&, const DetectedCode&) = default;
};

} // namespace Lexmond
