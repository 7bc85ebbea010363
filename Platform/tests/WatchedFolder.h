#pragma once

// What the tests of FolderArrivals share: a fresh folder under watch, files
// written into it, and reading what the kernel told of it.
#include "Platform/Files/FolderArrivals.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <unistd.h>

namespace FolderArrivalsTesting {

inline bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Writes the bytes to the open file; nothing (a file open to read) needs no write.
inline bool writeAt(int fd, const QByteArray& bytes)
{
    return bytes.isEmpty() || ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
}

// Reads what the kernel told and every folder that came, as the turns of
// the event loop do: a large folder is read a part at a time.
inline void drainAll(Platform::FolderArrivals& arrivals)
{
    do
        arrivals.drain();
    while (arrivals.isReading() || arrivals.isBehind());
}

// A fresh folder under watch, counting the changes it tells (and doing what
// the test asks on each, from inside the reading that tells it).
struct WatchedFolder {
    QTemporaryDir dir;
    int changes = 0;
    std::function<void()> onChange;
    Platform::FolderArrivals arrivals{dir.path(), {[this] {
                                                       ++changes;
                                                       if (onChange)
                                                           onChange();
                                                   },
                                                   {}}};
    QDir folder{dir.path()};
    int marks = 0;

    bool isWatching() const { return dir.isValid() && arrivals.isWatching(); }

    // Reads until everything the kernel told so far is read, whatever it
    // was: a folder made and removed is told after all of it, so once that
    // folder has come, nothing before it is still to read. False when the
    // kernel dropped it (its queue overflowed meanwhile).
    bool drainPast()
    {
        drainAll(arrivals);
        const QString mark = QStringLiteral(".read-up-to-%1").arg(++marks);
        if (!folder.mkdir(mark) || !folder.rmdir(mark))
            return false;
        for (;;) {
            arrivals.drain();
            if (arrivals.appeared().contains(mark)) {
                drainAll(arrivals);
                return true;
            }
            if (!arrivals.isBehind())
                return false;
        }
    }
};

} // namespace FolderArrivalsTesting
