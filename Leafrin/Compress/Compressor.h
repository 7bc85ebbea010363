#pragma once

#include "Leafrin/Compress/CompressOutcome.h"
#include "Leafrin/Compress/CompressPreset.h"
#include "Leafrin/Compress/ImageFilter.h"
#include "Platform/Pdf/PdfDocument.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace Leafrin {

// Makes a PDF smaller by recompressing and downscaling its pictures, keeping
// every page. A result is taken only when it opens again with the same page
// count and is strictly smaller than the input, so compressing never makes
// a document bigger. A locked document is compressed only with its
// password, and the smaller copy keeps its protection.
//
// None when the input cannot be used: unreadable, locked without the right
// password, or without pages. Synchronous; may take seconds.
std::optional<CompressOutcome> compress(const QByteArray& pdf, const std::optional<QString>& password,
                                        CompressPreset preset);

// The second way to a smaller file: every page copied into a fresh document
// (leaving behind what the old file carried beside its pages: thumbnails,
// outlines, structure, stale objects) and its pictures put through the
// filter. The new PDF's bytes, or none.
std::optional<QByteArray> redraw(const Platform::PdfDocument& document, const ImageFilter& filter);

} // namespace Leafrin
