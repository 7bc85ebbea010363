#include "Platform/Pdf/PdfFile.h"

#include "Platform/Files/Descriptor.h"
#include "Platform/Files/NoReplace.h"
#include "Platform/Files/PartialFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace Platform {
namespace {

// Notes a fresh hidden name in the journal and claims it; none when the
// folder refuses, with its error in *error.
std::unique_ptr<PartialFile> claimTemporary(const QString& folder, int* error)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto partial = std::make_unique<PartialFile>(PartialFile::hiddenPathIn(folder));
        if (NoReplace::createFile(partial->path()))
            return partial;
        *error = errno;
        const bool taken = NoReplace::taken(partial->path());
        // Not ours: the journal's note goes, the file that was there stays.
        partial->release();
        if (!taken)
            return nullptr;  // the folder itself refuses
    }
    *error = EEXIST;
    return nullptr;
}

// Fills the claimed file through `fill` and puts it onto the disk; 0, or the
// error of the call that failed (a full disk may show only at the flush).
int writeWhole(const QString& path, const std::function<int(int fd)>& fill)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = fill(fd);
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

// Copies the whole source into the descriptor, a block at a time.
int copyInto(int fd, const QString& source)
{
    const int from = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (from < 0)
        return errno;
    const int error = Descriptor::copyAll(from, fd);
    ::close(from);
    return error;
}

// Claims a hidden file in the folder, fills it and hands it to place.
bool fillThenPlace(const QString& folder, const std::function<int(int fd)>& fill,
                   const std::function<bool(const QString& temporary)>& place, int* error)
{
    int cause = 0;
    const auto report = [&](bool done) {
        if (error)
            *error = done ? 0 : cause;
        return done;
    };
    // The partial removes the hidden file when it goes, unless place renamed it.
    const auto partial = claimTemporary(folder, &cause);
    if (!partial)
        return report(false);
    cause = writeWhole(partial->path(), fill);
    if (cause != 0 || partial->withdrawn())
        return report(false);
    return report(place(partial->path()));
}

} // namespace

bool PdfFile::writeThenPlace(const QByteArray& bytes, const QString& folder,
                             const std::function<bool(const QString& temporary)>& place, int* error)
{
    return fillThenPlace(
        folder, [&](int fd) { return Descriptor::writeAll(fd, bytes); }, place,
        error);
}

bool PdfFile::copyThenPlace(const QString& source, const QString& folder,
                            const std::function<bool(const QString& temporary)>& place, int* error)
{
    return fillThenPlace(folder, [&](int fd) { return copyInto(fd, source); }, place, error);
}

std::unique_ptr<PartialFile> PdfFile::claimHidden(const QString& folder, int* error)
{
    int cause = 0;
    auto partial = claimTemporary(folder, &cause);
    if (error)
        *error = partial ? 0 : cause;
    return partial;
}

bool PdfFile::writeNew(const QByteArray& bytes, const QString& path, int* error)
{
    int renameError = 0;
    const bool written = writeThenPlace(
        bytes, QFileInfo(path).absolutePath(),
        [&](const QString& temporary) {
            if (NoReplace::rename(temporary, path))
                return true;
            renameError = errno;
            return false;
        },
        error);
    if (!written && error && *error == 0)
        *error = renameError;
    return written;
}

} // namespace Platform
