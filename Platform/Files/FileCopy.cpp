#include "Platform/Files/FileCopy.h"

#include "Platform/Files/CopyMeta.h"
#include "Platform/Files/Descriptor.h"
#include "Platform/Files/Leftover.h"
#include "Platform/Files/OpenFolder.h"
#include "Platform/Files/ReadStamp.h"

#include <QByteArray>
#include <QFile>

#include <climits>
#include <optional>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace Platform {
namespace {

using Failure = FileCopy::Failure;

// The original's entry at `path` could not be copied.
Failure inOriginal(int error, const QByteArray& path) { return {error, QFile::decodeName(path), false}; }
// The original's entry at `path` was found otherwise than a moment before.
Failure changedAt(const QByteArray& path) { return {EAGAIN, QFile::decodeName(path), true}; }
// The copy could not be written.
Failure inCopy(int error) { return {error, {}, false}; }

// A folder that could not be opened as one: a link or something else in the
// place of the folder just seen is a change, anything else a fault there.
Failure unopened(const OpenFolder& folder, const QByteArray& path)
{
    return folder.error() == ELOOP || folder.error() == ENOTDIR ? changedAt(path) : inOriginal(folder.error(), path);
}

// The times a copy of the entry keeps: when it was last read and written.
struct Times {
    timespec both[2];
    explicit Times(const struct stat& entry)
        : both{entry.st_atim, entry.st_mtim}
    {
    }
};

// Gives the open copy what it keeps of the open original besides what it
// holds (CopyMeta): its mode and access lists, the user's attributes, its
// times.
Failure finishCopy(int original, const struct stat& seen, const QByteArray& path, int copy)
{
    CopyMeta meta;
    if (const int error = meta.read(original, seen))
        return inOriginal(error, path);
    if (const int error = meta.setOn(copy))
        return inCopy(error);
    return {};
}

// Copies what is left of one open file into another, asking `stop` after
// each piece.
Failure pour(int in, int out, const QByteArray& from, const FileCopy::Stop& stop)
{
    const Descriptor::Copied copied =
        Descriptor::copyRest(in, out, [&] { return stop && stop(QFile::decodeName(from)); });
    switch (copied.fault) {
    case Descriptor::Copied::Fault::none:
        return {};
    case Descriptor::Copied::Fault::reading:
        return inOriginal(copied.error, from);
    case Descriptor::Copied::Fault::writing:
    case Descriptor::Copied::Fault::stopped:
        break;
    }
    return inCopy(copied.error);
}

// Whether the open original, opened as `opened`, still holds what its copy
// holds, the copy made: one written meanwhile, even in place with its
// modification time put back, gives a copy that is neither what it was nor
// what it is. A change of its change time alone (a new mode, an attribute,
// another name) is settled by the bytes, by the rule every reader of the
// user's files keeps (ReadStamp). `found` gets the original as it was
// found so.
bool holdsTheCopy(int original, const struct stat& opened, int copy, struct stat* found)
{
    const EntryStamp stamp(opened);
    if (::fstat(original, found) != 0)
        return false;
    if (stamp.unchanged(*found))
        return true;
    if (!stamp.differsInChangeTimeAlone(*found))
        return false;
    const std::optional<ReadStamp> read = ReadStamp::ofCopy(stamp, copy);
    return read && read->unchanged(original, found);
}

// Whether `name` of an open folder is still the file `found`, unchanged
// since: what the copy keeps of it besides its bytes was read in between.
Failure stillAt(int folder, const QByteArray& name, const QByteArray& path, const struct stat& found)
{
    struct stat now {};
    if (::fstatat(folder, name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0)
        return EntryStamp(found).unchanged(now) ? Failure{} : changedAt(path);
    return errno == ENOENT ? changedAt(path) : inOriginal(errno, path);
}

// Copies the regular file `name` of an open folder to `toName` in another.
// The file must be as it was when its copy began once the copy is made
// (holdsTheCopy), else the copy goes again and fails as changed; it gets
// the mode, lists and attributes the file has then. `settled` gets what
// the system said of the original then, and `made`, when given, what it
// says of the copy once it is whole. `entry`, when given, is what was seen
// at that name a moment before: the file opened must be that one.
Failure copyFile(int fromFolder, const QByteArray& name, const QByteArray& path, int toFolder,
                 const QByteArray& toName, const FileCopy::Stop& stop, struct stat* settled,
                 const struct stat* entry = nullptr, struct stat* made = nullptr)
{
    // O_NONBLOCK: a named pipe put in its place meanwhile must not hold the copy.
    const int in = OpenFolder::openQuietly(fromFolder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (in < 0)
        return entry && errno == ELOOP ? changedAt(path) : inOriginal(errno, path);
    struct stat st {};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode) || (entry && !EntryStamp(*entry).sameEntry(st))) {
        const int error = errno;
        ::close(in);
        if (entry && st.st_mode != 0)
            return changedAt(path);
        return inOriginal(S_ISREG(st.st_mode) || st.st_mode == 0 ? error : ENOTSUP, path);
    }
    // Read as well as written: a change of the original's change time alone
    // is settled by what the copy holds.
    const int out = ::openat(toFolder, toName.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        return inCopy(error);
    }
    Failure failure = pour(in, out, path, stop);
    struct stat found {};
    if (failure.error == 0 && !holdsTheCopy(in, st, out, &found))
        failure = changedAt(path);
    if (failure.error == 0)
        failure = finishCopy(in, found, path, out);
    if (failure.error == 0)
        failure = stillAt(fromFolder, name, path, found);
    if (failure.error == 0 && made && ::fstat(out, made) != 0)
        failure = inCopy(errno);
    // A full disk may first show at the close.
    if (::close(out) != 0 && failure.error == 0)
        failure = inCopy(errno);
    ::close(in);
    if (failure.error != 0)
        ::unlinkat(toFolder, toName.constData(), 0);
    else if (settled)
        *settled = found;
    return failure;
}

Failure copyLink(int fromFolder, const QByteArray& name, const QByteArray& path, int toFolder,
                 const QByteArray& toName, const struct stat& entry)
{
    QByteArray target(PATH_MAX, Qt::Uninitialized);
    const ssize_t length = ::readlinkat(fromFolder, name.constData(), target.data(), static_cast<size_t>(target.size()));
    if (length < 0)
        return errno == EINVAL ? changedAt(path) : inOriginal(errno, path);
    target.truncate(length);
    if (::symlinkat(target.constData(), toFolder, toName.constData()) != 0)
        return inCopy(errno);
    ::utimensat(toFolder, toName.constData(), Times(entry).both, AT_SYMLINK_NOFOLLOW);
    return {};
}

struct TreeCopy {
    const FileCopy::Stop& stop;
    std::vector<FileCopy::Taken>* taken;
    WrittenTree* written;
    // Whether the copy made its top as a folder: a failure takes it back.
    bool madeFolder = false;

    void note(const QByteArray& path, const QByteArray& name, int depth, const struct stat& seen)
    {
        if (taken)
            taken->push_back({path, name, depth, EntryStamp(seen)});
    }

    // Notes an entry of the copy at `below` its top as it is once made.
    void noteMade(const QByteArray& below, const struct stat& made)
    {
        if (written)
            written->note(below, made);
    }
    void noteMadeAt(int to, const QByteArray& toName, const QByteArray& below)
    {
        struct stat made {};
        if (written && ::fstatat(to, toName.constData(), &made, AT_SYMLINK_NOFOLLOW) == 0)
            written->note(below, made);
    }

    // Copies `name` of the open folder `from` to `toName` in the open folder
    // `to`, which lies at `below` in the copy. Two descriptors are held for
    // each level the copy is down.
    Failure copy(int from, const QByteArray& name, const QByteArray& path, int depth, int to, const QByteArray& toName,
                 const QByteArray& below)
    {
        if (stop && stop(QFile::decodeName(path)))
            return inCopy(ECANCELED);
        struct stat st {};
        if (::fstatat(from, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return inOriginal(errno, path);
        if (S_ISLNK(st.st_mode)) {
            Failure failure = copyLink(from, name, path, to, toName, st);
            if (failure.error == 0) {
                note(path, name, depth, st);
                noteMadeAt(to, toName, below);
            }
            return failure;
        }
        if (S_ISREG(st.st_mode)) {
            struct stat seen {};
            struct stat made {};
            const Failure failure = copyFile(from, name, path, to, toName, stop, &seen, &st, &made);
            if (failure.error == 0) {
                note(path, name, depth, seen);
                noteMade(below, made);
            }
            return failure;
        }
        if (!S_ISDIR(st.st_mode))
            return inOriginal(ENOTSUP, path);
        const OpenFolder original = OpenFolder::at(from, name);
        if (!original.isOpen())
            return unopened(original, path);
        if (!original.is(st))
            return changedAt(path);
        // Owner-only while it fills; its own mode and times once it is full.
        if (::mkdirat(to, toName.constData(), 0700) != 0)
            return inCopy(errno);
        madeFolder = madeFolder || depth == 0;
        const OpenFolder copy = OpenFolder::at(to, toName);
        if (!copy.isOpen())
            return inCopy(copy.error());
        noteMade(below, copy.seen());
        std::vector<QByteArray> names;
        if (const int error = original.names(names))
            return inOriginal(error, path);
        note(path, name, depth, original.seen());
        for (const QByteArray& entry : names) {
            Failure failure = this->copy(original.fd(), entry, OpenFolder::joined(path, entry), depth + 1, copy.fd(),
                                         entry, below.isEmpty() ? entry : below + '/' + entry);
            if (failure.error != 0)
                return failure;
        }
        // The deepest folders get theirs first: a mode that keeps its owner
        // out (read-only, no search bit) set on a folder before its
        // subfolders were filled would stop the rest. One that stops a
        // clean-up after a later failure is opened again by Leftover.
        return finishCopy(original.fd(), original.seen(), path, copy.fd());
    }
};

Failure walkAt(int folder, const struct stat& folderSeen, const QByteArray& name, const QByteArray& path,
               const FileCopy::Visit& visit)
{
    struct stat st {};
    if (::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return inOriginal(errno, path);
    if (const int error = visit(folder, folderSeen, name, path, st))
        return inOriginal(error, path);
    if (!S_ISDIR(st.st_mode))
        return {};
    const OpenFolder inside = OpenFolder::at(folder, name);
    if (!inside.isOpen())
        return unopened(inside, path);
    if (!inside.is(st))
        return changedAt(path);
    std::vector<QByteArray> names;
    if (const int error = inside.names(names))
        return inOriginal(error, path);
    for (const QByteArray& entry : names) {
        Failure failure = walkAt(inside.fd(), inside.seen(), entry, OpenFolder::joined(path, entry), visit);
        if (failure.error != 0)
            return failure;
    }
    return {};
}

// Works on the entry at a path, from the folder that holds it.
template <typename Work>
Failure atPath(const QByteArray& path, const Work& work)
{
    QByteArray name;
    const OpenFolder above = OpenFolder::holding(path, &name);
    if (!above.isOpen())
        return inOriginal(above.error(), path);
    return work(FileCopy::Source{above.fd(), name, path});
}

} // namespace

int FileCopy::file(const QString& from, const QString& to, const Stop& stop)
{
    const QByteArray target = QFile::encodeName(to);
    return atPath(QFile::encodeName(from), [&](const Source& source) {
               QByteArray toName;
               const OpenFolder into = OpenFolder::holding(target, &toName);
               if (!into.isOpen())
                   return inCopy(into.error());
               return copyFile(source.folder, source.name, source.path, into.fd(), toName, stop, nullptr);
           })
        .error;
}

int FileCopy::tree(const QString& from, const QString& to)
{
    return tree(QFile::encodeName(from), QFile::encodeName(to), {}).error;
}

FileCopy::Failure FileCopy::tree(const QByteArray& from, const QByteArray& to, const Stop& stop, std::vector<Taken>* taken,
                                 WrittenTree* written)
{
    return atPath(from, [&](const Source& source) {
        QByteArray toName;
        const OpenFolder into = OpenFolder::holding(to, &toName);
        if (!into.isOpen())
            return inCopy(into.error());
        return tree(source, into.fd(), toName, stop, taken, written);
    });
}

FileCopy::Failure FileCopy::tree(const Source& from, int toFolder, const QByteArray& toName, const Stop& stop,
                                 std::vector<Taken>* taken, WrittenTree* written)
{
    TreeCopy copy{stop, taken, written};
    const size_t before = taken ? taken->size() : 0;
    Failure failure = copy.copy(from.folder, from.name, from.path, 0, toFolder, toName, QByteArray());
    if (failure.error != 0) {
        // A failed copy leaves nothing: `toName` is removed only when this
        // copy made it as a folder (a file or a link that failed is gone
        // already, and what stood there before is never touched).
        if (copy.madeFolder)
            Leftover::removeAt(toFolder, toName.constData());
        if (taken)
            taken->resize(before);
        if (written)
            *written = {};
    }
    return failure;
}

FileCopy::Failure FileCopy::check(const QByteArray& from)
{
    return atPath(from, [](const Source& source) { return check(source); });
}

FileCopy::Failure FileCopy::check(const Source& from)
{
    return walk(from, [](int folder, const struct stat&, const QByteArray& name, const QByteArray&,
                         const struct stat& entry) {
        if (S_ISLNK(entry.st_mode))
            return 0;  // copied as the link itself
        if (S_ISREG(entry.st_mode))
            return ::faccessat(folder, name.constData(), R_OK, AT_EACCESS) == 0 ? 0 : errno;
        if (S_ISDIR(entry.st_mode))
            return ::faccessat(folder, name.constData(), R_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
        return ENOTSUP;
    });
}

FileCopy::Failure FileCopy::walk(const Source& from, const Visit& visit)
{
    struct stat folderSeen {};
    if (::fstat(from.folder, &folderSeen) != 0)
        return inOriginal(errno, from.path);
    return walkAt(from.folder, folderSeen, from.name, from.path, visit);
}

} // namespace Platform
