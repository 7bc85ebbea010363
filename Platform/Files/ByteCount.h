#pragma once

#include <QString>

namespace Platform {

// Byte counts for a person, in decimal units as file managers show them:
// "0 bytes", "1 byte", "999 bytes", "1 KB", "2.4 MB", "1.23 GB".
// Kilobytes show no decimals, megabytes one, larger units two; trailing
// zeros are dropped.
struct ByteCount {
    static QString format(qint64 bytes);
};

} // namespace Platform
