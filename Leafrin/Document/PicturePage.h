#pragma once

#include "Platform/Pdf/PdfDocument.h"

#include <QImage>
#include <QSizeF>
#include <QUrl>

#include <optional>

namespace Leafrin {

// The page size for a picture of w × h stored pixels with this orientation
// (1 to 8, as picture files store it): the picture as shown, as large as
// fits on an A4 sheet (landscape for wide pictures, else portrait), in
// whole points. Empty for a picture without pixels.
QSizeF picturePageSize(int width, int height, int orientation);

// A new one-page document showing the picture upright, the page sized by
// picturePageSize. None for a null picture.
std::optional<Platform::PdfDocument> page(const QImage& image, int orientation);

// A new one-page document from the first picture of a file, turned upright
// by the orientation stored in it. JPEG files go into the page as they are,
// without decoding. None when the file is not a picture.
std::optional<Platform::PdfDocument> loadImage(const QUrl& url);

} // namespace Leafrin
