#pragma once

#include <QImage>
#include <QString>

namespace Platform {

// Small pictures of what a file holds: libvips for pictures (upright, by the
// file's orientation), poppler for a PDF's first page, FFmpeg for a picture
// from early in a movie (upright too). Anything else, or a
// file that cannot be read, gives a null image so the caller shows a symbol
// instead. Safe on any thread; the file is only read.
struct ThumbnailService {
    // At most longSide pixels on the longer side; never larger than the source.
    static QImage picture(const QString& path, int longSide);

    // Whether picture() would try the file at all, judged by its extension.
    static bool knows(const QString& path);
};

} // namespace Platform
