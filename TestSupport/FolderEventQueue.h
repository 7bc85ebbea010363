#pragma once

// The kernel's queue of events for a folder watch (fs.inotify.max_queued_events),
// for tests that write more files than it holds, so the kernel drops events.
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <unistd.h>

namespace TestSupport {

struct FolderEventQueue {
    int length = 0;  // 0 where it could not be read

    // Whether a test can fill it in reasonable time.
    bool fillable() const { return length > 0 && length <= (1 << 17); }
    // How many small files overflow it: each file written is four events
    // (made, opened, written, closed), and a margin.
    int filesPast() const { return length / 4 + 1000; }
};

// Overflows the queue of a watch on the folder without touching anything in
// it: the folder itself opened to read and closed, past what the queue
// holds (two events each). Whether every open went.
inline bool fillFolderEventQueue(const QString& folder, const FolderEventQueue& queue)
{
    const QByteArray path = QFile::encodeName(folder);
    for (int i = 0; i < queue.length / 2 + 1000; ++i) {
        const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return false;
        ::close(fd);
    }
    return true;
}

inline FolderEventQueue folderEventQueue()
{
    QFile limit(QStringLiteral("/proc/sys/fs/inotify/max_queued_events"));
    if (!limit.open(QIODevice::ReadOnly))
        return {};
    return {limit.readAll().trimmed().toInt()};
}

} // namespace TestSupport
