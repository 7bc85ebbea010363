#pragma once

#include <QString>

namespace Loopra {

// The editor's words for times and sizes.
struct EditorText {
    // "0:04.80": whole minutes, then seconds with two decimals; below 0 is 0.
    static QString clockText(double seconds);
    // A length: "3.0 s" below a minute, the clock text from a minute on.
    static QString durationText(double seconds);
    // Decimal megabytes from one megabyte on, with decimals by size ("123 MB",
    // "12.3 MB", "1.23 MB"), kilobytes below ("346 KB", at least "1 KB"). The
    // unit is picked by the exact count, so 999,999 bytes is "1000 KB".
    static QString byteCountText(qint64 bytes);
};

} // namespace Loopra
