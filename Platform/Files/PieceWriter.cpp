#include "Platform/Files/PieceWriter.h"

#include "Platform/Files/OpenFolder.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

PieceWriter::PieceWriter(QString path, QObject* parent) : PieceWriter(std::move(path), WriteCall(), parent) {}

PieceWriter::PieceWriter(QString path, WriteCall writeCall, QObject* parent)
    : QObject(parent), m_path(std::move(path)), m_writeCall(std::move(writeCall))
{
    if (!m_writeCall)
        m_writeCall = [](int descriptor, const char* data, size_t size) { return ::write(descriptor, data, size); };
    m_thread.setMaxThreadCount(1);
}

PieceWriter::~PieceWriter()
{
    m_stopped = true;
    m_thread.waitForDone();
    closeAndRemove(m_toldFinished);
}

void PieceWriter::discard()
{
    if (m_stopped.exchange(true))
        return;
    // A file closed on the writer's thread whose finished() is still on its
    // way here was never told: it goes too.
    m_thread.start([this, keep = m_toldFinished] { closeAndRemove(keep); });
}

void PieceWriter::closeAndRemove(bool keep)
{
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
        m_descriptor = -1;
    }
    if (m_made && !keep) {
        // Only the file written goes, never what another program put under
        // its name meanwhile.
        QByteArray name;
        const OpenFolder folder = OpenFolder::holding(QFile::encodeName(m_path), &name);
        struct stat now {};
        if (folder.isOpen() && ::fstatat(folder.fd(), name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
            m_made->sameEntry(now))
            ::unlinkat(folder.fd(), name.constData(), 0);
    }
    m_made.reset();
}

bool PieceWriter::isStillThere() const
{
    QByteArray name;
    const OpenFolder folder = OpenFolder::holding(QFile::encodeName(m_path), &name);
    struct stat now {};
    return m_made && folder.isOpen() && ::fstatat(folder.fd(), name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
           m_made->sameEntry(now) && now.st_nlink == 1;
}

void PieceWriter::append(QByteArray piece)
{
    if (m_finishing)
        return;
    const qint64 size = piece.size();
    m_waiting += size;
    m_thread.start([this, piece = std::move(piece)] {
        if (m_stopped || m_broken)
            return;
        write(piece);
        if (m_broken)
            return;
        const qint64 bytes = piece.size();
        QMetaObject::invokeMethod(this, [this, bytes] {
            m_waiting -= bytes;
            // Given up while this piece was being written: no word of it.
            if (!m_stopped)
                emit wrote(bytes);
        }, Qt::QueuedConnection);
    });
}

void PieceWriter::finish()
{
    // A second close would fail on the closed descriptor and take the file
    // already finished away.
    if (m_finishing)
        return;
    m_finishing = true;
    m_thread.start([this] {
        if (m_stopped || m_broken)
            return;
        close();
        if (m_broken)
            return;
        QMetaObject::invokeMethod(this, [this] {
            if (m_stopped)
                return;
            m_toldFinished = true;
            emit finished();
        }, Qt::QueuedConnection);
    });
}

void PieceWriter::write(const QByteArray& piece)
{
    if (!m_made) {
        m_descriptor = ::open(QFile::encodeName(m_path).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (m_descriptor < 0) {
            fail(errno);
            return;
        }
        m_made = EntryStamp::of(m_descriptor);
        if (!m_made) {
            const int error = errno;
            ::close(m_descriptor);
            m_descriptor = -1;
            ::unlink(QFile::encodeName(m_path).constData());
            fail(error);
            return;
        }
    }
    const char* data = piece.constData();
    qsizetype left = piece.size();
    while (left > 0) {
        const ssize_t wrote = m_writeCall(m_descriptor, data, size_t(left));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            fail(wrote < 0 ? errno : ENOSPC);
            return;
        }
        data += wrote;
        left -= wrote;
    }
}

void PieceWriter::close()
{
    if (!m_made) {
        // No piece came: the file is there, empty.
        write(QByteArray());
        if (m_broken)
            return;
    }
    const int descriptor = m_descriptor;
    m_descriptor = -1;
    // A full disk may show only at the close.
    if (::close(descriptor) != 0) {
        fail(errno);
        return;
    }
    if (!isStillThere())
        fail(notThere);
}

void PieceWriter::fail(int error)
{
    m_broken = true;
    // What we wrote is ours to remove; a file that was there already is not.
    closeAndRemove(false);
    QMetaObject::invokeMethod(this, [this, error] {
        if (!m_stopped)
            emit failed(error);
    }, Qt::QueuedConnection);
}

} // namespace Platform
