#pragma once

#include <QString>

namespace Platform {

// A file's size for a person, in decimal units as file managers show them
// (one kilobyte is 1,000 bytes, one megabyte 1,000,000). A count is written
// in the largest unit where its shown number stays under 1000, so 999,999
// bytes is "1 MB", never "1000 KB".
struct ByteCount {
    // "0 bytes", "1 byte", "999 bytes", "1 KB", "2.4 MB", "1.23 GB".
    // Kilobytes show no decimals, megabytes one, larger units two; trailing
    // zeros are dropped.
    static QString format(qint64 bytes);
};

} // namespace Platform
