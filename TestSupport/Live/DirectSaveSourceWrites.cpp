#include "TestSupport/Live/DirectSaveSourceWrites.h"

#include <QFile>

#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace TestSupport {
namespace {

// Lines from the drag's thread and an extractor's waiting thread come whole.
std::mutex saying;

} // namespace

void DirectSaveSourceWrites::say(const QByteArray& line)
{
    const std::lock_guard<std::mutex> lock(saying);
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QByteArray DirectSaveSourceWrites::repeated(const QByteArray& content, qint64 offset, qint64 count)
{
    QByteArray bytes(qsizetype(count), Qt::Uninitialized);
    for (qint64 i = 0; i < count; ++i)
        bytes[qsizetype(i)] = content[qsizetype((offset + i) % content.size())];
    return bytes;
}

bool DirectSaveSourceWrites::writeNew(const QByteArray& path, const QByteArray& bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && written;
}

bool DirectSaveSourceWrites::writeOver(const QByteArray& path, const QByteArray& bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_TRUNC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && written;
}

bool DirectSaveSourceWrites::finishOpen(int fd, const QByteArray& bytes)
{
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && written;
}

bool DirectSaveSourceWrites::writeSet(const QString& folder, int count, int first)
{
    for (int i = first; i <= count; ++i) {
        const QByteArray name = QFile::encodeName(folder + QStringLiteral("/set-%1.txt").arg(i, 5, 10, QLatin1Char('0')));
        if (!writeNew(name, "file " + QByteArray::number(i) + " of the set\n"))
            return false;
    }
    say("wrote set " + QByteArray::number(count));
    return true;
}

bool DirectSaveSourceWrites::writeDeep(const QString& folder, int depth, const QByteArray& name, const QByteArray& bytes)
{
    int at = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int level = 0; level < depth && at >= 0; ++level) {
        const int inner = ::mkdirat(at, "d", 0755) == 0 ? ::openat(at, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
        ::close(at);
        at = inner;
    }
    if (at < 0)
        return false;
    const int fd = ::openat(at, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    ::close(at);
    return fd >= 0 && finishOpen(fd, bytes);
}

void DirectSaveSourceWrites::runExtractor(const QByteArray& script, const QByteArray& folder)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::execl("/bin/sh", "sh", script.constData(), folder.constData(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (child < 0) {
        say("extracted -1");
        return;
    }
    std::thread([child] {
        int status = 0;
        ::waitpid(child, &status, 0);
        say("extracted " + QByteArray::number(WIFEXITED(status) ? WEXITSTATUS(status) : -1));
    }).detach();
}

} // namespace TestSupport
