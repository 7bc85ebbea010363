#include "Platform/Files/OpenFolder.h"

#include <QList>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

namespace Platform {

OpenFolder::OpenFolder(int fd)
    : m_fd(fd)
{
    if (m_fd < 0) {
        m_error = errno;
    } else if (::fstat(m_fd, &m_seen) != 0) {
        m_error = errno;
        ::close(m_fd);
        m_fd = -1;
    }
}

OpenFolder::~OpenFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

OpenFolder::OpenFolder(OpenFolder&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_error(other.m_error)
    , m_seen(other.m_seen)
{
}

OpenFolder& OpenFolder::operator=(OpenFolder&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_error = other.m_error;
        m_seen = other.m_seen;
    }
    return *this;
}

OpenFolder OpenFolder::path(const QByteArray& path)
{
    return OpenFolder(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

OpenFolder OpenFolder::at(int folder, const QByteArray& name)
{
    return OpenFolder(openQuietly(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

OpenFolder OpenFolder::below(int folder, const QByteArray& path)
{
    open_how how{};
    how.flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    const long fd = ::syscall(SYS_openat2, folder, path.constData(), &how, sizeof how);
    // A kernel before 5.6, or a sandbox that refuses the call: down by hand.
    if (fd >= 0 || (errno != ENOSYS && errno != EPERM))
        return OpenFolder(int(fd));
    OpenFolder down = OpenFolder::at(folder, ".");
    for (const QByteArray& name : path.split('/')) {
        if (!down.isOpen())
            break;
        if (name.isEmpty() || name == ".")
            continue;
        if (name == "..") {
            errno = EXDEV;
            return OpenFolder(-1);
        }
        down = OpenFolder::at(down.fd(), name);
    }
    return down;
}

OpenFolder OpenFolder::holding(const QByteArray& path, QByteArray* name)
{
    QByteArray clean = path;
    while (clean.size() > 1 && clean.endsWith('/'))
        clean.chop(1);
    const qsizetype slash = clean.lastIndexOf('/');
    *name = clean.mid(slash + 1);
    if (name->isEmpty() || *name == "." || *name == "..") {
        errno = EINVAL;
        return OpenFolder(-1);
    }
    return OpenFolder::path(slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : clean.left(slash));
}

int OpenFolder::openQuietly(int folder, const char* name, int flags)
{
    // Only an entry's owner (or one who may act as any owner) may ask for it.
    const int fd = ::openat(folder, name, flags | O_NOATIME);
    if (fd >= 0 || errno != EPERM)
        return fd;
    return ::openat(folder, name, flags);
}

QByteArray OpenFolder::joined(const QByteArray& folder, const QByteArray& name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

bool OpenFolder::is(const struct stat& entry) const
{
    return isOpen() && m_seen.st_dev == entry.st_dev && m_seen.st_ino == entry.st_ino;
}

int OpenFolder::names(std::vector<QByteArray>& names) const
{
    if (!isOpen())
        return m_error != 0 ? m_error : EBADF;
    // A listing of its own: one that shared this descriptor would share its
    // place in the folder too, and a second listing would start at the end.
    const int own = openQuietly(m_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (own < 0)
        return errno;
    DIR* listing = ::fdopendir(own);
    if (!listing) {
        const int error = errno;
        ::close(own);
        return error;
    }
    int error = 0;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(listing);
        if (!entry) {
            error = errno;
            break;
        }
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    ::closedir(listing);
    std::sort(names.begin(), names.end());
    return error;
}

} // namespace Platform
