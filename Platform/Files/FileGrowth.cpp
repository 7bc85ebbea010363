#include "Platform/Files/FileGrowth.h"

#include "Platform/Files/ArrivedFiles.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <fcntl.h>
#include <iterator>
#include <sys/stat.h>

namespace Platform {

bool FileGrowth::grewSinceSeen(int folder, const QString& path)
{
    struct stat st {};
    if (folder < 0 || ::fstatat(folder, QFile::encodeName(path).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    return grewSinceSeen(path, st);
}

bool FileGrowth::grewSinceSeen(const QString& path, const struct stat& now)
{
    if (!S_ISREG(now.st_mode))
        return false;
    Size& seen = m_sizes[path];
    const bool grew = qint64(now.st_size) > seen.bytes || qint64(now.st_blocks) > seen.blocks;
    seen.bytes = std::max(seen.bytes, qint64(now.st_size));
    seen.blocks = std::max(seen.blocks, qint64(now.st_blocks));
    return grew;
}

bool FileGrowth::keepOnlyFor(const ArrivedFiles& files, qint64 nanoseconds)
{
    QElapsedTimer spent;
    spent.start();
    for (auto size = m_sizes.upperBound(m_keptUpTo); size != m_sizes.end();) {
        if (spent.nsecsElapsed() > nanoseconds)
            return false;
        m_keptUpTo = size.key();
        size = files.has(size.key()) ? std::next(size) : m_sizes.erase(size);
    }
    m_keptUpTo.clear();
    return true;
}

} // namespace Platform
