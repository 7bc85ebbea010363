#pragma once

// Things that can stand where a store keeps its file and that no load may
// wait on or take in whole: a named pipe (an open for reading waits for a
// writer), a link to /dev/zero (a read never ends) and a sparse file past the
// bound every store reads up to. Each is made in a moment and takes no room.
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TestSupport {

struct NotAStore {
    enum class Kind { pipe, linkToZero, tooBig };
    const char* name;
    Kind kind;

    static constexpr qint64 tooBigBytes = qint64(64) * 1024 * 1024 + 1;

    // Puts the thing at the path; false when it could not.
    bool plant(const QString& path) const
    {
        const QByteArray at = QFile::encodeName(path);
        switch (kind) {
        case Kind::pipe:
            return ::mkfifo(at.constData(), 0600) == 0;
        case Kind::linkToZero:
            return ::symlink("/dev/zero", at.constData()) == 0;
        case Kind::tooBig: {
            const int fd = ::open(at.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd < 0)
                return false;
            const bool sized = ::ftruncate(fd, tooBigBytes) == 0;
            return ::close(fd) == 0 && sized;
        }
        }
        return false;
    }

    // Whether what stands at the path (not following a final link) is the
    // thing planted.
    bool isAt(const QString& path) const
    {
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            return false;
        switch (kind) {
        case Kind::pipe:
            return S_ISFIFO(st.st_mode);
        case Kind::linkToZero:
            return S_ISLNK(st.st_mode) && QFile::symLinkTarget(path) == QStringLiteral("/dev/zero");
        case Kind::tooBig:
            return S_ISREG(st.st_mode) && st.st_size == tooBigBytes;
        }
        return false;
    }

    static constexpr NotAStore pipe() { return {"a named pipe", Kind::pipe}; }
    static constexpr NotAStore linkToZero() { return {"a link to /dev/zero", Kind::linkToZero}; }
    static constexpr NotAStore tooBig() { return {"a sparse file past the bound", Kind::tooBig}; }
};

// Every kind, for a table of cases.
inline constexpr NotAStore notAStore[] = {NotAStore::pipe(), NotAStore::linkToZero(), NotAStore::tooBig()};

} // namespace TestSupport
