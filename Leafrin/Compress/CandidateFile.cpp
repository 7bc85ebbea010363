#include "Leafrin/Compress/CandidateFile.h"

#include "Platform/Files/Descriptor.h"
#include "Platform/Files/PartialFile.h"
#include "Platform/Files/RegularFile.h"
#include "Platform/Pdf/PdfFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Leafrin {

std::unique_ptr<CandidateFile> CandidateFile::hiddenIn(const QString& folder, int* error)
{
    auto partial = Platform::PdfFile::claimHidden(folder, error);
    if (!partial)
        return nullptr;
    const int fd = ::open(QFile::encodeName(partial->path()).constData(), O_RDWR | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        *error = errno;
        return nullptr;
    }
    std::unique_ptr<CandidateFile> file(new CandidateFile);
    file->m_fd = fd;
    file->m_partial = std::move(partial);
    return file;
}

std::unique_ptr<CandidateFile> CandidateFile::inMemory(int* error)
{
    const int fd = ::memfd_create("kesp-candidate", MFD_CLOEXEC);
    if (fd < 0) {
        *error = errno;
        return nullptr;
    }
    std::unique_ptr<CandidateFile> file(new CandidateFile);
    file->m_fd = fd;
    return file;
}

CandidateFile::~CandidateFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QString CandidateFile::openable() const { return Platform::RegularFile::readableName(m_fd, hiddenPath()); }

QString CandidateFile::hiddenPath() const { return m_partial ? m_partial->path() : QString(); }

qint64 CandidateFile::size() const
{
    struct stat st {};
    return ::fstat(m_fd, &st) == 0 ? static_cast<qint64>(st.st_size) : -1;
}

std::optional<QByteArray> CandidateFile::bytes() const
{
    const qint64 length = size();
    if (length < 0)
        return std::nullopt;
    QByteArray bytes(static_cast<qsizetype>(length), Qt::Uninitialized);
    qint64 done = 0;
    while (done < length) {
        const ssize_t got = ::pread(m_fd, bytes.data() + done, static_cast<size_t>(length - done), done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return std::nullopt;
        done += got;
    }
    return bytes;
}

int CandidateFile::write(const QByteArray& bytes) const { return Platform::Descriptor::writeAll(m_fd, bytes); }

int CandidateFile::copyFrom(int descriptor) const { return Platform::Descriptor::copyAll(descriptor, m_fd); }

int CandidateFile::sync() const { return ::fsync(m_fd) == 0 ? 0 : errno; }

} // namespace Leafrin
