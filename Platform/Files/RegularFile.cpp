#include "Platform/Files/RegularFile.h"

#include "Platform/Files/Descriptor.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

RegularFile::Kind RegularFile::kind(const QString& path)
{
    QString cleaned = path;
    if (cleaned.size() > 1 && cleaned.endsWith(u'/'))
        cleaned.chop(1);
    struct stat st {};
    if (::stat(QFile::encodeName(cleaned).constData(), &st) != 0)
        return Kind::missing;
    if (S_ISREG(st.st_mode))
        return Kind::regular;
    if (S_ISDIR(st.st_mode))
        return Kind::folder;
    return Kind::special;
}

RegularFile::Opened RegularFile::open(const QString& path)
{
    // Opened without waiting (a pipe would otherwise hold the open until a
    // writer comes), then checked on the open file itself, so nothing can
    // be swapped in between the check and the read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        return {-1, kind(path), error};
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return {-1, Kind::missing, error};
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return {-1, S_ISDIR(st.st_mode) ? Kind::folder : Kind::special, 0};
    }
    return {fd, Kind::regular, 0};
}

QString RegularFile::nameOf(int descriptor)
{
    return QFile::decodeName(Descriptor::nameOf(descriptor));
}

QString RegularFile::readableName(int descriptor, const QString& path)
{
    const QString held = nameOf(descriptor);
    return ::access(QFile::encodeName(held).constData(), R_OK) == 0 ? held : path;
}

std::optional<QByteArray> RegularFile::read(const QString& path)
{
    const int fd = openForReading(path);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    // Made at the file's size: resize() would round a large buffer up to
    // the next power of two.
    QByteArray bytes(static_cast<qsizetype>(st.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, static_cast<size_t>(bytes.size() - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0)
            break;  // the file shrank while it was read
        done += got;
    }
    ::close(fd);
    bytes.resize(done);
    return bytes;
}

} // namespace Platform
