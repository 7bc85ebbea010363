#include "Platform/Archive/FolderWriter.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace Platform {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// Every folder on the way to a place is held open: a hostile archive nested
// thousands deep would take every descriptor the program may have.
constexpr qsizetype kMostFolders = 255;

// A name that stays in the folder it is made in.
bool plainName(const QString& segment)
{
    return !segment.isEmpty() && segment != u"." && segment != u".." && !segment.contains(u'/')
           && !segment.contains(QChar(0));
}

timespec timeOf(const FolderWriter::Time& time)
{
    timespec spec{};
    if (!time.set) {
        spec.tv_nsec = UTIME_OMIT;
        return spec;
    }
    spec.tv_sec = static_cast<time_t>(time.seconds);
    spec.tv_nsec = std::clamp(time.nanoseconds, 0L, 999'999'999L);
    return spec;
}

struct TimePair {
    timespec both[2];
    explicit TimePair(const FolderWriter::Times& times)
        : both{timeOf(times.accessed), timeOf(times.modified)}
    {
    }
};

// A place as the path the written tree knows it by.
QByteArray pathOf(const QStringList& place)
{
    QByteArray path;
    for (const QString& segment : place) {
        if (!path.isEmpty())
            path += '/';
        path += QFile::encodeName(segment);
    }
    return path;
}

void closeQuietly(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

} // namespace

FolderWriter::FolderWriter(const QByteArray& folder)
    : m_root(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    if (m_root < 0)
        m_rootError = errno;
}

FolderWriter::~FolderWriter()
{
    closeQuietly(m_file);
    closeFrom(0);
    closeQuietly(m_root);
}

void FolderWriter::closeFrom(qsizetype depth)
{
    while (qsizetype(m_openFolders.size()) > depth) {
        ::close(m_openFolders.back());
        m_openFolders.pop_back();
        m_openPlace.removeLast();
    }
}

int FolderWriter::folderAt(const QStringList& parent)
{
    if (m_root < 0) {
        errno = m_rootError;
        return -1;
    }
    if (parent.size() > kMostFolders) {
        errno = ENAMETOOLONG;
        return -1;
    }
    qsizetype shared = 0;
    while (shared < m_openPlace.size() && shared < parent.size() && m_openPlace[shared] == parent[shared])
        ++shared;
    closeFrom(shared);
    for (qsizetype depth = shared; depth < parent.size(); ++depth) {
        if (!plainName(parent[depth])) {
            errno = EINVAL;
            return -1;
        }
        const int above = depth == 0 ? m_root : m_openFolders.back();
        const QByteArray name = QFile::encodeName(parent[depth]);
        int fd = ::openat(above, name.constData(), kFolderFlags);
        bool made = false;
        if (fd < 0 && errno == ENOENT) {
            // A folder the archive names only through what lies in it.
            made = ::mkdirat(above, name.constData(), 0777) == 0;
            if (!made && errno != EEXIST)
                return -1;
            fd = ::openat(above, name.constData(), kFolderFlags);
        }
        if (fd < 0)
            return -1;
        struct stat seen {};
        if (made && ::fstat(fd, &seen) == 0)
            m_written.note(pathOf(parent.mid(0, depth + 1)), seen);
        m_openFolders.push_back(fd);
        m_openPlace.append(parent[depth]);
    }
    return parent.isEmpty() ? m_root : m_openFolders.back();
}

int FolderWriter::folderAbove(const QStringList& place)
{
    if (place.isEmpty() || !plainName(place.last())) {
        errno = EINVAL;
        return -1;
    }
    return folderAt(place.mid(0, place.size() - 1));
}

int FolderWriter::makeFolder(const QStringList& place, mode_t mode, const Times& times)
{
    const int above = folderAbove(place);
    if (above < 0)
        return errno;
    const QByteArray name = QFile::encodeName(place.last());
    // Its owner may write into it until close() gives it its own mode.
    if (::mkdirat(above, name.constData(), (mode & 0777) | 0700) != 0) {
        const int error = errno;
        struct stat there {};
        // Made already for an entry below it.
        if (error != EEXIST || ::fstatat(above, name.constData(), &there, AT_SYMLINK_NOFOLLOW) != 0
            || !S_ISDIR(there.st_mode))
            return error;
    } else if (struct stat made {}; ::fstatat(above, name.constData(), &made, AT_SYMLINK_NOFOLLOW) == 0) {
        m_written.note(pathOf(place), made);
    }
    m_folders.append({place, mode & 0777, times});
    return 0;
}

int FolderWriter::beginFile(const QStringList& place, mode_t mode, const Times& times)
{
    if (m_file >= 0)
        return EBUSY;
    const int above = folderAbove(place);
    if (above < 0)
        return errno;
    // O_EXCL: never what is there already, nor through a link in its place.
    // What is unpacked is the user's: its owner may always read it, while a
    // read-only file stays read-only.
    m_file = ::openat(above, QFile::encodeName(place.last()).constData(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, (mode & 0777) | S_IRUSR);
    if (m_file < 0)
        return errno;
    m_filePath = pathOf(place);
    m_fileTimes = times;
    return 0;
}

int FolderWriter::write(const void* bytes, size_t size, qint64 offset)
{
    if (m_file < 0)
        return EBADF;
    const char* next = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t written = ::pwrite(m_file, next, size, static_cast<off_t>(offset));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        if (written == 0)
            return ENOSPC;
        next += written;
        size -= static_cast<size_t>(written);
        offset += written;
    }
    return 0;
}

int FolderWriter::finishFile()
{
    if (m_file < 0)
        return 0;
    // A time the file system cannot keep costs the file nothing of its bytes.
    const TimePair times(m_fileTimes);
    ::futimens(m_file, times.both);
    // Noted as it is left: its bytes and times are all written.
    if (struct stat made {}; ::fstat(m_file, &made) == 0)
        m_written.note(m_filePath, made);
    const int fd = m_file;
    m_file = -1;
    // Some file systems tell of a failed write only here.
    return ::close(fd) == 0 ? 0 : errno;
}

int FolderWriter::makeLink(const QStringList& place, const QByteArray& target, const Times& times)
{
    const int above = folderAbove(place);
    if (above < 0)
        return errno;
    const QByteArray name = QFile::encodeName(place.last());
    if (::symlinkat(target.constData(), above, name.constData()) != 0)
        return errno;
    const TimePair both(times);
    ::utimensat(above, name.constData(), both.both, AT_SYMLINK_NOFOLLOW);
    if (struct stat made {}; ::fstatat(above, name.constData(), &made, AT_SYMLINK_NOFOLLOW) == 0)
        m_written.note(pathOf(place), made);
    return 0;
}

int FolderWriter::makeHardLink(const QStringList& place, const QStringList& existing)
{
    if (place.isEmpty() || existing.isEmpty() || !plainName(place.last()) || !plainName(existing.last()))
        return EINVAL;
    // The existing file's folder, held while the new name's folder is opened.
    const int existingAbove = folderAt(existing.mid(0, existing.size() - 1));
    if (existingAbove < 0)
        return errno;
    const int held = ::fcntl(existingAbove, F_DUPFD_CLOEXEC, 0);
    if (held < 0)
        return errno;
    const int above = folderAt(place.mid(0, place.size() - 1));
    int error = above < 0 ? errno : 0;
    // Flags 0: a link in the existing file's place is linked, never followed.
    if (error == 0
        && ::linkat(held, QFile::encodeName(existing.last()).constData(), above,
                    QFile::encodeName(place.last()).constData(), 0) != 0)
        error = errno;
    struct stat linked {};
    if (error == 0 && ::fstatat(above, QFile::encodeName(place.last()).constData(), &linked, AT_SYMLINK_NOFOLLOW) == 0)
        m_written.noteAnotherName(pathOf(place), linked);
    ::close(held);
    return error;
}

int FolderWriter::close()
{
    int error = finishFile();
    // The deepest first, so a folder is set only once what lies below it is.
    std::stable_sort(m_folders.begin(), m_folders.end(),
                     [](const Folder& a, const Folder& b) { return a.place.size() > b.place.size(); });
    for (const Folder& folder : std::as_const(m_folders)) {
        const int fd = folderAt(folder.place);
        if (fd < 0) {
            if (error == 0)
                error = errno;
            continue;
        }
        struct stat made {};
        // Made before its entry came, it may have more than the entry's bits:
        // those go (the umask stays applied). Its owner keeps reading,
        // writing and searching it whatever the zip says: a folder that keeps
        // its owner out could be neither opened nor removed.
        if (::fstat(fd, &made) == 0) {
            const mode_t wanted = (made.st_mode & 0777 & folder.mode) | S_IRWXU;
            if ((made.st_mode & 0777) != wanted)
                ::fchmod(fd, wanted);
        }
        const TimePair times(folder.times);
        ::futimens(fd, times.both);
    }
    closeFrom(0);
    m_folders.clear();
    return error;
}

} // namespace Platform
