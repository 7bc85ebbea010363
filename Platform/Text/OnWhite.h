#pragma once

#include <QImage>

namespace Platform {

// Recognisers read colour, not alpha: Tesseract and zxing would take the
// transparent pixels of dark text on a clear background for black. Both are
// given the picture as it looks on a white page.
struct OnWhite {
    // The picture drawn over white, in the given opaque format.
    static QImage flatten(const QImage& picture, QImage::Format format);
};

} // namespace Platform
