#include "Platform/Files/DiskMove.h"

#include "Platform/Files/Landed.h"
#include "Platform/Files/Leftover.h"
#include "Platform/Files/NoReplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Platform {
namespace {

// Whether this thread may remove other users' entries from a sticky folder.
bool overridesOwners()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    return ::syscall(SYS_capget, &header, data) == 0 && (data[0].effective & (1u << CAP_FOWNER)) != 0;
}

// Whether an entry may be taken out of the open folder it lies in, as the
// kernel decides: the folder must let us change it and, when it is sticky
// (/tmp, /dev/shm, any 1777 folder), only the entry's owner, the folder's
// owner or one who may override owners can. 0, or the error the removal
// would meet.
int mayTakeOut(int folder, const struct stat& folderSeen, const struct stat& entry)
{
    if (::faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) != 0)
        return errno;
    const uid_t self = ::geteuid();
    if ((folderSeen.st_mode & S_ISVTX) != 0 && entry.st_uid != self && folderSeen.st_uid != self && !overridesOwners())
        return EPERM;
    return 0;
}

// What lies at `name` of an open folder that was not copied, told as the
// first entry it holds by name, followed down through folders.
QString firstIn(int folder, QByteArray name, QByteArray path)
{
    OpenFolder held;
    for (;;) {
        OpenFolder inside = OpenFolder::at(held.isOpen() ? held.fd() : folder, name);
        std::vector<QByteArray> names;
        if (!inside.isOpen() || inside.names(names) != 0 || names.empty())
            return QFile::decodeName(path);
        name = names.front();
        path = OpenFolder::joined(path, name);
        held = std::move(inside);
    }
}

// Nothing moved: the original is whole and no copy is left.
DiskMove::Outcome whole(DiskMove::Cause cause, int error, const QString& at) { return {cause, error, at, false, {}}; }

DiskMove::Outcome nothingMovedAt(const QByteArray& path) { return whole(DiskMove::Cause::changed, 0, QFile::decodeName(path)); }

// The folder a path lies in.
QByteArray holderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

// `at` can't be taken out of `folder`: nothing moved.
DiskMove::Outcome refused(int error, const QByteArray& at, const QByteArray& folder)
{
    return {DiskMove::Cause::fixed, error, QFile::decodeName(at), false, QFile::decodeName(folder)};
}

} // namespace

DiskMove::DiskMove(const QByteArray& from, const QString& folder, const QString& journal, FileCopy::Stop stop,
                   Taking taking)
    : m_from(from)
    , m_folder(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()))
    , m_journal(journal.isEmpty() ? PartialFile::journalFolder() : journal)
    , m_stop(std::move(stop))
    , m_taking(std::move(taking))
{
    while (m_from.size() > 1 && m_from.endsWith('/'))
        m_from.chop(1);
}

DiskMove::DiskMove(const QString& from, const QString& folder, const QString& journal, FileCopy::Stop stop,
                   Taking taking)
    : DiskMove(QFile::encodeName(QDir::cleanPath(QFileInfo(from).absoluteFilePath())), folder, journal,
               std::move(stop), std::move(taking))
{
}

DiskMove::Outcome DiskMove::copy()
{
    m_above = OpenFolder::holding(m_from, &m_name);
    if (!m_above.isOpen())
        return whole(Cause::unreadable, m_above.error(), QFile::decodeName(m_from));
    const FileCopy::Source original{m_above.fd(), m_name, m_from};
    const auto failed = [](const FileCopy::Failure& failure, Cause cause) {
        return failure.changed ? whole(Cause::changed, 0, failure.at) : whole(cause, failure.error, failure.at);
    };
    // Whatever can be told before copying is told first: a move that would
    // fail later has then copied nothing.
    if (const FileCopy::Failure failure = FileCopy::check(original); failure.error != 0)
        return failed(failure, Cause::unreadable);
    QByteArray refusing;  // the folder that would not let an entry go
    const FileCopy::Failure fixed = FileCopy::walk(
        original, [&refusing](int folder, const struct stat& folderSeen, const QByteArray&, const QByteArray& path,
                              const struct stat& entry) {
            const int error = mayTakeOut(folder, folderSeen, entry);
            if (error != 0)
                refusing = holderOf(path);
            return error;
        });
    if (fixed.error != 0 && fixed.changed)
        return failed(fixed, Cause::fixed);
    if (fixed.error != 0) {
        // A folder the walk could not open is itself the one that would not let go.
        const QByteArray at = QFile::encodeName(fixed.at);
        return refused(fixed.error, at, refusing.isEmpty() ? at : refusing);
    }

    m_partial.emplace(PartialFile::hiddenPathIn(m_folder), m_journal);
    QByteArray copyName;
    const OpenFolder into = OpenFolder::holding(QFile::encodeName(m_partial->path()), &copyName);
    if (!into.isOpen())
        return whole(Cause::unwritable, into.error(), {});
    const FileCopy::Failure failure = FileCopy::tree(
        original, into.fd(), copyName,
        [this](const QString& path) { return m_partial->withdrawn() || (m_stop && m_stop(path)); }, &m_taken);
    if (failure.error != 0)
        return failed(failure, failure.at.isEmpty() ? Cause::unwritable : Cause::unreadable);
    return {};
}

QString DiskMove::copyPath() const { return m_partial ? m_partial->path() : QString(); }

DiskMove::Outcome DiskMove::compareAt(int folder, const struct stat& folderSeen, size_t& next) const
{
    const FileCopy::Taken& taken = m_taken[next++];
    struct stat now {};
    if (::fstatat(folder, taken.name.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? nothingMovedAt(taken.path) : refused(errno, taken.path, holderOf(taken.path));
    if (!taken.seen.unchanged(now))
        return nothingMovedAt(taken.path);
    if (const int error = mayTakeOut(folder, folderSeen, now))
        return refused(error, taken.path, holderOf(taken.path));
    if (!taken.seen.isFolder())
        return {};
    const OpenFolder inside = OpenFolder::at(folder, taken.name);
    if (!inside.is(taken.seen.seen())) {
        const int error = inside.error();
        return inside.isOpen() || error == ELOOP || error == ENOTDIR ? nothingMovedAt(taken.path)
                                                                     : refused(error, taken.path, taken.path);
    }
    std::vector<QByteArray> names;
    if (const int error = inside.names(names))
        return refused(error, taken.path, taken.path);
    // What it holds now against what was copied of it, both in name order:
    // a name between two copied ones came in since.
    size_t name = 0;
    const auto cameIn = [&] { return firstIn(inside.fd(), names[name], OpenFolder::joined(taken.path, names[name])); };
    while (next < m_taken.size() && m_taken[next].depth > taken.depth) {
        const QByteArray& copied = m_taken[next].name;
        if (name < names.size() && names[name] < copied)
            return whole(Cause::changed, 0, cameIn());
        if (name < names.size() && names[name] == copied)
            ++name;
        if (const Outcome differs = compareAt(inside.fd(), inside.seen(), next); differs.cause != Cause::none)
            return differs;
    }
    if (name < names.size())
        return whole(Cause::changed, 0, cameIn());
    return {};
}

void DiskMove::takeAt(int folder, size_t& next, Outcome& outcome, bool& tookAny)
{
    const FileCopy::Taken& taken = m_taken[next++];
    const QString shown = QFile::decodeName(taken.path);
    const auto note = [&](Cause cause, int error, const QString& at, const QByteArray& holder = {}) {
        if (outcome.cause == Cause::none)
            outcome = {cause, error, at, false, QFile::decodeName(holder)};
    };
    if (taken.seen.isFolder()) {
        size_t end = next;
        while (end < m_taken.size() && m_taken[end].depth > taken.depth)
            ++end;
        const OpenFolder inside = OpenFolder::at(folder, taken.name);
        if (!inside.is(taken.seen.seen())) {
            // Another folder, or a link, in its place: what it holds stays, and
            // so does what the folder in its place holds.
            const int error = inside.error();
            if (inside.isOpen() || error == ELOOP || error == ENOTDIR || error == ENOENT)
                note(Cause::changed, 0, shown);
            else
                note(Cause::fixed, error, shown, taken.path);
            next = end;
            return;
        }
        // What a folder holds goes before the folder.
        while (next < end)
            takeAt(inside.fd(), next, outcome, tookAny);
    }
    if (m_taking)
        m_taking(shown);
    struct stat now {};
    if (::fstatat(folder, taken.name.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)  // gone already is as good as taken
            note(Cause::fixed, errno, shown, holderOf(taken.path));
        return;
    }
    const auto key = std::make_pair(now.st_dev, now.st_ino);
    const auto gone = m_namesGone.find(key);
    if (!taken.seen.unchanged(now, gone == m_namesGone.end() ? 0 : gone->second)) {
        note(Cause::changed, 0, shown);
        return;
    }
    const bool isFolder = S_ISDIR(now.st_mode);
    if (::unlinkat(folder, taken.name.constData(), isFolder ? AT_REMOVEDIR : 0) == 0) {
        tookAny = true;
        if (!isFolder)
            ++m_namesGone[key];
        return;
    }
    const int error = errno;
    if (isFolder && (error == ENOTEMPTY || error == EEXIST))
        note(Cause::changed, 0, firstIn(folder, taken.name, taken.path));  // it holds what the copy never saw
    else if (error == ENOTDIR || error == EISDIR)
        note(Cause::changed, 0, shown);  // another kind of entry took its place in that moment
    else if (error != ENOENT)
        note(Cause::fixed, error, shown, holderOf(taken.path));
}

DiskMove::Outcome DiskMove::finish(const QByteArray& placed)
{
    if (m_taken.empty() || !m_above.isOpen())
        return whole(Cause::unwritable, EINVAL, {});
    // What lies under the copy's name must be all that was written there
    // before anything of the original goes: a disk that loses a renamed
    // folder's contents (fusefat) would otherwise leave an empty folder
    // where the user's files were.
    if (const std::optional<Landed::Lost> lost = Landed::check(placed, m_taken)) {
        Leftover::remove(placed);
        return whole(Cause::lost, lost->error, lost->at);
    }
    // The whole original as it was copied, before anything is taken out of
    // it: when it is not, the copy goes again and nothing has moved.
    size_t next = 0;
    Outcome outcome = compareAt(m_above.fd(), m_above.seen(), next);
    if (outcome.cause != Cause::none) {
        outcome.split = !Leftover::remove(placed);
        return outcome;
    }
    bool tookAny = false;
    next = 0;
    takeAt(m_above.fd(), next, outcome, tookAny);
    // Nothing of the original could be taken: it stays whole, and the copy
    // goes again, so the move changed nothing.
    outcome.split = outcome.cause != Cause::none && (tookAny || !Leftover::remove(placed));
    return outcome;
}

DiskMove::Outcome DiskMove::finish(const QString& placed) { return finish(QFile::encodeName(placed)); }

int DiskMove::refusalToTakeOut(const QByteArray& path)
{
    QByteArray name;
    const OpenFolder folder = OpenFolder::holding(path, &name);
    if (!folder.isOpen())
        return folder.error();
    struct stat entry {};
    if (::fstatat(folder.fd(), name.constData(), &entry, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    return mayTakeOut(folder.fd(), folder.seen(), entry);
}

int DiskMove::run(const QByteArray& from, const QByteArray& to)
{
    QByteArray folder = to;
    while (folder.size() > 1 && folder.endsWith('/'))
        folder.chop(1);
    const qsizetype slash = folder.lastIndexOf('/');
    folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : folder.left(slash);
    DiskMove move(from, QFile::decodeName(folder));
    Outcome outcome = move.copy();
    if (outcome.cause != Cause::none)
        return outcome.error != 0 ? outcome.error : EBUSY;
    if (!NoReplace::rename(QFile::encodeName(move.copyPath()), to))
        return errno;
    outcome = move.finish(to);
    if (outcome.cause == Cause::none)
        return 0;
    if (outcome.split)
        return ENOTEMPTY;
    if (outcome.error != 0)
        return outcome.error;
    // The disk did not keep what was written to it.
    return outcome.cause == Cause::lost ? EIO : EBUSY;
}

} // namespace Platform
