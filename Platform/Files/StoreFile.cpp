#include "Platform/Files/StoreFile.h"

#include "Platform/Files/Descriptor.h"
#include "Platform/Files/PlainReason.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {
namespace {

// Enough tries to find a free temporary name in a folder of our own.
constexpr int kNameTries = 100;

} // namespace

StoreFile::Contents StoreFile::read(const QString& path, qint64 most)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Contents{errno == ENOENT ? State::missing : State::refused, {}};
    Contents contents{State::refused, {}};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > most) {
        ::close(fd);
        return contents;
    }
    // One byte more than the bound is asked for, so a file that grew past it
    // since the status call is still caught.
    QByteArray bytes(qsizetype(st.st_size) + 1, Qt::Uninitialized);
    qsizetype done = 0;
    for (;;) {
        if (done == bytes.size()) {
            if (done > most)
                break;
            bytes.resize(std::min<qsizetype>(bytes.size() * 2, most + 1));
        }
        const ssize_t got = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            ::close(fd);
            return contents;
        }
        if (got == 0) {
            bytes.resize(done);
            contents = Contents{State::read, bytes};
            break;
        }
        done += got;
    }
    ::close(fd);
    return contents;
}

bool StoreFile::write(const QString& path, const QByteArray& bytes, mode_t mode, QString* why)
{
    const auto fail = [why](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    errno = 0;
    if (!QDir().mkpath(folder))
        return fail(PlainReason::of(errno));
    int fd = -1;
    QByteArray temporary;
    for (int attempt = 0; attempt < kNameTries && fd < 0; ++attempt) {
        const QString name = QStringLiteral(".%1.%2.new")
                                 .arg(target.fileName())
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        temporary = QFile::encodeName(QDir(folder).filePath(name));
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST)
            return fail(PlainReason::of(errno));
    }
    if (fd < 0)
        return fail(PlainReason::of(EEXIST));
    int error = Descriptor::writeAll(fd, bytes);
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.constData());
        return fail(PlainReason::of(error));
    }
    // rename() takes the place of whatever name stands at the path, a link
    // included, and never follows it.
    if (::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return fail(PlainReason::of(error));
    }
    return true;
}

} // namespace Platform
