#pragma once

#include "Leafrin/Document/Stamp.h"
#include "Platform/Pdf/PdfDocument.h"

#include <QList>

#include <optional>

namespace Leafrin {

// A new document with the stamps' pictures laid onto their pages. Pages
// without a stamp are copied; a stamped page becomes a new upright page of
// the page's shown size that carries the old page whole (its text and
// drawings kept) with the pictures on top. None when a page is missing or a
// stamped page cannot be made.
// Where a rectangle given in fractions of the page as shown (from its
// top-left corner) lies on a page of that size, in PDF points from its
// bottom-left corner.
QRectF pdfRect(const QRectF& unit, QSizeF page);

std::optional<Platform::PdfDocument> sign(const Platform::PdfDocument& document, const QList<Stamp>& stamps);

} // namespace Leafrin
