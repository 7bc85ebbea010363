#pragma once

#include "ToolKit/Jobs/FileJobResult.h"

namespace Leafrin {

// "Pages to pictures": each PDF's first 200 pages as JPEGs, 2200 pixels on
// the longer side, in a new folder "<name> pages" beside it.
struct PicturesJob {
    static constexpr int maxPages = 200;
    static constexpr int longestSide = 2200;
    static constexpr int jpegQuality = 88;

    static ToolKit::FileJobResult pagesToPictures(const QList<QUrl>& files);
};

} // namespace Leafrin
