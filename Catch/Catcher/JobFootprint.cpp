#include "Catch/Catcher/JobFootprint.h"

#include "Platform/Files/FileUrl.h"
#include "Platform/Files/OpenFolder.h"
#include "Platform/Files/Paths.h"
#include "ToolKit/Jobs/FileJobPlace.h"

#include <QFile>

#include <climits>
#include <cstdlib>
#include <ctime>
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

// Now by the clock the system stamps files' times from: the time of day as
// of its last tick, a tick or so behind the time of day itself. A start read
// from the time of day came after the birth of files made just after it: of
// 2,000 made at once on ext4 with other work running, 22 to 700 in one run
// in twelve.
QDateTime stampClockNow()
{
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);  // a clock every Linux since 2.6.32 has
    return QDateTime::fromMSecsSinceEpoch(qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000);
}

} // namespace

JobFootprint JobFootprint::take(const QList<QUrl>& inputs) { return take(inputs, stampClockNow()); }

JobFootprint JobFootprint::take(const QList<QUrl>& inputs, const QDateTime& started)
{
    JobFootprint footprint;
    footprint.m_started = started;
    // The user's places a job's output goes to, whatever its inputs: judged
    // by the names noted here, the files made there never depend on a clock.
    QSet<QByteArray> folders;
    using Platform::Paths;
    for (const QString& place : {Paths::downloads(), Paths::desktop(), Paths::documents()})
        folders.insert(folderOf(QFile::encodeName(place)));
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
    // Elsewhere, where no job puts its output: trust the file's own times. A
    // file that was there before the job keeps its birth time (or, without
    // one, its last status change). The start was read from the clock those
    // times come from, so a file made after it is never older; on a file
    // system that keeps coarser times than that clock (whole seconds) a
    // fresh file can still look older than the job, and then stays, which
    // is the safe way to be wrong.
    const QDateTime born = bornAt(path);
    return born.isValid() && born >= m_started;
}

} // namespace Catch
