#pragma once

#include <QString>

namespace Leafrin {

// The one-line description under a file's name.
struct PageCountText {
    // "1 page · 20 KB", "12 pages · 1.4 MB"
    static QString summary(int pageCount, qint64 bytes);
};

} // namespace Leafrin
