#include "Catch/Catcher/JobFootprint.h"

#include "Platform/Files/FileUrl.h"
#include "Platform/Files/OpenFolder.h"
#include "Platform/Files/Paths.h"
#include "ToolKit/Jobs/FileJobPlace.h"

#include <QFile>

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>

namespace Catch {
namespace {

// Paths are the system's bytes, so a name that is not UTF-8 is told apart
// from every other: as text, all such names would read alike.

QByteArray parentOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

QByteArray nameOf(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

// One spelling per folder: links resolved where it exists.
QByteArray folderOf(const QByteArray& path)
{
    char resolved[PATH_MAX];
    return ::realpath(path.constData(), resolved) ? QByteArray(resolved) : path;
}

// One spelling per place: its folder's, then its own name.
QByteArray placeOf(const QByteArray& path)
{
    const QByteArray folder = folderOf(parentOf(path));
    return folder.endsWith('/') ? folder + nameOf(path) : folder + '/' + nameOf(path);
}

// When the entry at the path was born (or, where the system keeps no birth
// time, last changed its status), a link followed; invalid when it can't be
// told.
QDateTime bornAt(const QByteArray& path)
{
    struct statx st {};
    if (::statx(AT_FDCWD, path.constData(), 0, STATX_BTIME | STATX_CTIME, &st) != 0)
        return {};
    const struct statx_timestamp& born = (st.stx_mask & STATX_BTIME) != 0 ? st.stx_btime : st.stx_ctime;
    return QDateTime::fromMSecsSinceEpoch(born.tv_sec * 1000 + born.tv_nsec / 1000000);
}

} // namespace

JobFootprint JobFootprint::take(const QList<QUrl>& inputs, const QDateTime& started)
{
    JobFootprint footprint;
    footprint.m_started = started;
    QSet<QByteArray> folders{folderOf(QFile::encodeName(Platform::Paths::downloads()))};
    for (const QUrl& input : inputs) {
        const QByteArray path = Platform::FileUrl::path(input);
        if (path.isEmpty())
            continue;
        footprint.m_inputs.insert(placeOf(path));
        folders.insert(folderOf(parentOf(path)));
        folders.insert(folderOf(Platform::FileUrl::path(ToolKit::FileJobPlace::folder(input))));
    }
    for (const QByteArray& folder : std::as_const(folders)) {
        std::vector<QByteArray> names;
        const Platform::OpenFolder open = Platform::OpenFolder::path(folder);
        if (open.isOpen())
            open.names(names);
        footprint.m_before.insert(folder, QSet<QByteArray>(names.begin(), names.end()));
    }
    return footprint;
}

bool JobFootprint::made(const QUrl& file) const
{
    const QByteArray path = Platform::FileUrl::path(file);
    if (path.isEmpty() || m_started.isNull())
        return false;
    const QByteArray place = placeOf(path);
    if (m_inputs.contains(place))
        return false;
    const auto noted = m_before.constFind(parentOf(place));
    if (noted != m_before.constEnd())
        return !noted->contains(nameOf(place));
    // Elsewhere: trust the file's own times. A file that was there before the
    // job keeps its birth time (or, without one, its last status change). On
    // a file system with coarse times a fresh file can look older than the
    // job; it then stays, which is the safe way to be wrong.
    const QDateTime born = bornAt(path);
    return born.isValid() && born >= m_started;
}

} // namespace Catch
