#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

namespace Platform {

// How many bytes a process has read so far, as its /proc/<pid>/io counts
// them ("rchar"): from files, pipes or anything else, cached or not. Only
// this user's processes (and any, for root) can be read.
struct ProcessReads {
    // Of the process whose folder of /proc is at the name in the open folder
    // (AT_FDCWD and "/proc/<pid>", or /proc open and "<pid>", or the
    // process's folder open and "."); none once it has ended, or when it
    // cannot be read.
    static std::optional<quint64> of(int folder, const QByteArray& name);
};

} // namespace Platform
