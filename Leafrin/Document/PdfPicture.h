#pragma once

#include "Platform/Pdf/Qpdf.h"

#include <QByteArray>
#include <QImage>

#include <optional>

namespace Leafrin {

// Pixels ready to go into a PDF as an image: raw 8-bit samples (packed with
// Flate when written) or a JPEG passed through unchanged, with an optional
// soft mask of the same size.
struct PdfPicture {
    int width = 0;
    int height = 0;
    int components = 3;  // 1 grey, 3 RGB
    QByteArray samples;  // width × height × components bytes, or JPEG bytes
    bool jpeg = false;
    QByteArray alpha;    // width × height bytes, or empty for opaque

    // The picture's pixels; transparency becomes a soft mask. None for a
    // null picture.
    static std::optional<PdfPicture> fromQImage(const QImage& image);

    // A new image XObject (and its soft mask) in the document.
    QPDFObjectHandle makeXObject(QPDF& pdf) const;
};

} // namespace Leafrin
