#pragma once

// The kernel's queue of events for a folder watch (fs.inotify.max_queued_events),
// for tests that write more files than it holds, so the kernel drops events.
#include <QFile>

namespace TestSupport {

struct FolderEventQueue {
    int length = 0;  // 0 where it could not be read

    // Whether a test can fill it in reasonable time.
    bool fillable() const { return length > 0 && length <= (1 << 17); }
    // How many small files overflow it: each file written is four events
    // (made, opened, written, closed), and a margin.
    int filesPast() const { return length / 4 + 1000; }
};

inline FolderEventQueue folderEventQueue()
{
    QFile limit(QStringLiteral("/proc/sys/fs/inotify/max_queued_events"));
    if (!limit.open(QIODevice::ReadOnly))
        return {};
    return {limit.readAll().trimmed().toInt()};
}

} // namespace TestSupport
