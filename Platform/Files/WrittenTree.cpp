#include "Platform/Files/WrittenTree.h"

#include "Platform/Files/OpenFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <vector>

namespace Platform {
namespace {

QByteArray below(const QByteArray& folder, const QByteArray& name)
{
    return folder.isEmpty() ? name : folder + '/' + name;
}

} // namespace

void WrittenTree::note(const QByteArray& below, const struct stat& seen) { m_entries.insert(below, EntryStamp(seen)); }

void WrittenTree::noteAnotherName(const QByteArray& below, const struct stat& seen)
{
    const EntryStamp now(seen);
    for (auto entry = m_entries.begin(); entry != m_entries.end(); ++entry) {
        if (entry->sameEntry(seen))
            *entry = now;
    }
    m_entries.insert(below, now);
}

void WrittenTree::take(const WrittenTree& below)
{
    for (auto entry = below.m_entries.constBegin(); entry != below.m_entries.constEnd(); ++entry)
        m_entries.insert(entry.key(), entry.value());
}

std::optional<EntryStamp> WrittenTree::top() const
{
    const auto found = m_entries.constFind(QByteArray());
    if (found == m_entries.constEnd())
        return std::nullopt;
    return *found;
}

WrittenTree::Standing WrittenTree::standing(int folder, const QByteArray& name, bool renamed) const
{
    struct stat now {};
    if (::fstatat(folder, name.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? Standing::gone : Standing::changed;
    return standing(folder, name, now, renamed);
}

WrittenTree::Standing WrittenTree::standing(int folder, const QByteArray& name, const struct stat& now,
                                            bool renamed) const
{
    const std::optional<EntryStamp> noted = top();
    if (!noted || !(noted->unchanged(now) || (renamed && noted->differsInChangeTimeAlone(now))))
        return Standing::changed;
    if (!S_ISDIR(now.st_mode) || m_topOnly)
        return Standing::written;
    const OpenFolder inside = OpenFolder::at(folder, name);
    if (!inside.is(now))
        return Standing::changed;
    qsizetype seen = 1;
    if (!holdsOnlyWritten(inside, QByteArray(), seen))
        return Standing::changed;
    // An entry noted and not met is gone from it.
    return seen == m_entries.size() ? Standing::written : Standing::changed;
}

bool WrittenTree::holdsOnlyWritten(const OpenFolder& folder, const QByteArray& at, qsizetype& seen) const
{
    // Read whole first, as each walk of ours does; a folder that cannot be
    // read now could be read when it was written: it has changed.
    std::vector<QByteArray> names;
    if (folder.names(names) != 0)
        return false;
    for (const QByteArray& name : names) {
        const QByteArray path = below(at, name);
        const auto noted = m_entries.constFind(path);
        if (noted == m_entries.constEnd())
            return false;  // not the writer's
        struct stat now {};
        if (::fstatat(folder.fd(), name.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !noted->unchanged(now))
            return false;
        ++seen;
        if (!S_ISDIR(now.st_mode))
            continue;
        const OpenFolder inside = OpenFolder::at(folder.fd(), name);
        if (!inside.is(now) || !holdsOnlyWritten(inside, path, seen))
            return false;
    }
    return true;
}

} // namespace Platform
