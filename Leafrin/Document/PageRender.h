#pragma once

#include "Platform/Pdf/PdfReader.h"

#include <QImage>
#include <QSize>
#include <QSizeF>

#include <optional>

namespace Leafrin {

// The pixel size of a page drawn with its longer side at longestSide pixels
// (pages are enlarged as well as reduced): max(1, round(side × scale)), half
// away from zero. None for a page with a side of zero or less.
std::optional<QSize> renderSize(QSizeF displayedSize, int longestSide);

// The page drawn upright on white at that size; none when there is no such
// page, it has no area, or it would not draw.
std::optional<QImage> render(const Platform::PdfReader& reader, int index, int longestSide);

} // namespace Leafrin
