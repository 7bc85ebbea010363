#pragma once

namespace Platform {

// Bounds that keep a crafted PDF from taking all memory or time. A page tree
// can claim any count and a page any size; nothing we draw or walk goes past
// these.
struct PdfLimits {
    // Page counts above this are reported as this many pages.
    static constexpr int maxPages = 100000;
    // A drawn page is at most this many pixels on a side ...
    static constexpr int maxSide = 20000;
    // ... and at most this many pixels in all (160 MB at 4 bytes a pixel).
    static constexpr long long maxPixels = 40LL * 1000 * 1000;
    // Pixels per point when drawing: tiny pages are not blown up without end.
    static constexpr double maxScale = 1000.0;
    // A picture inside a PDF is decoded only when its raw pixels fit here.
    static constexpr long long maxImageBytes = 256LL * 1024 * 1024;
    // A PDF file is read into memory whole only up to this size.
    static constexpr long long maxFileBytes = 1024LL * 1024 * 1024;
};

} // namespace Platform
