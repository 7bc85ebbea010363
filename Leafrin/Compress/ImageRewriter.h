#pragma once

#include "Leafrin/Compress/ImageFilter.h"
#include "Leafrin/Compress/PictureCache.h"
#include "Platform/Pdf/PdfDocument.h"

#include <optional>

namespace Leafrin {

// Recompresses the pictures of a document in place: every image XObject on
// its pages and inside their forms is brought to the filter's size and saved
// as JPEG at its quality, its soft mask scaled with it. A picture is
// replaced only when the new one is smaller. Pictures under the smallest
// side on their longer side, masks, JBIG2, CCITT and
// JPEG 2000 pictures, indexed, CMYK and other colour spaces, pictures with
// decode arrays or colour-key masks, and samples of other than 8 bits are
// left alone, as are pictures too large to decode safely.
struct ImageRewriter {
    // Gives how many pictures were replaced. The pictures are made side by
    // side on the worker pool.
    static int rewrite(Platform::PdfDocument& document, const ImageFilter& filter);
    // The same, taking the pictures already in `made` (for a document opened
    // from the same bytes) and keeping there the ones it makes.
    static int rewrite(Platform::PdfDocument& document, const ImageFilter& filter, PictureCache& made);
    // The same for a fit under `limit` bytes: once the pictures made for the
    // filter (ahead, and here), and for the others what the pictures made for
    // the `harsher` filters lend it (SizeTally), surely leave more than the
    // limit in the document, no more are made, the document is left as it
    // is and none is given: that document cannot come under the limit.
    static std::optional<int> rewriteUnder(Platform::PdfDocument& document, const ImageFilter& filter,
                                           PictureCache& made, std::optional<qint64> limit,
                                           const QList<ImageFilter>& harsher);
    // Makes the pictures of several filters into `made` ahead of their
    // passes, each picture decoded once for all of them. The filters come in
    // the order a fit tries them, gentlest first; a filter is given up (its
    // pictures left unmade, for its own pass to make) once its tally in
    // `made` finds its document surely over `limit`, an earlier filter's
    // likely under it, or a later filter's likely over it. An estimate only
    // puts work off here: it never settles a filter's document.
    static void prepare(Platform::PdfDocument& document, const QList<ImageFilter>& filters, PictureCache& made,
                        qint64 limit);
};

} // namespace Leafrin
