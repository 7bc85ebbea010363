#pragma once

#include "Leafrin/Compress/ImageFilter.h"
#include "Leafrin/Compress/PictureCache.h"
#include "Platform/Pdf/PdfDocument.h"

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
    // Makes the pictures of several filters into `made` ahead of their
    // passes, each picture decoded once for all of them. The filters come in
    // the order a fit tries them, gentlest first; a filter is given up (its
    // pictures left unmade) once its tally in `made` finds its document
    // likely over `limit`, an earlier filter's likely under it, or a later
    // filter's likely over it.
    static void prepare(Platform::PdfDocument& document, const QList<ImageFilter>& filters, PictureCache& made,
                        qint64 limit);
};

} // namespace Leafrin
