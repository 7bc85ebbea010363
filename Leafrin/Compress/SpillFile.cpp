#include "Leafrin/Compress/SpillFile.h"

#include <QDir>
#include <QLoggingCategory>

#include <cerrno>
#include <cstring>
#include <unistd.h>

Q_LOGGING_CATEGORY(spillLog, "kesp.leafrin.spill")

namespace Leafrin {
namespace {

// Hands qpdf a piece of the spill when it writes the stream.
class SpilledStream : public QPDFObjectHandle::StreamDataProvider {
public:
    SpilledStream(std::shared_ptr<SpillFile> spill, SpillFile::Piece piece)
        : m_spill(std::move(spill)), m_piece(piece)
    {
    }

    void provideStreamData(QPDFObjGen const&, Pipeline* pipeline) override
    {
        const auto bytes = m_spill->read(m_piece);
        // qpdf turns this into a failed write of the whole document.
        if (!bytes)
            throw std::runtime_error("a set-aside picture could not be read back");
        pipeline->write(reinterpret_cast<const unsigned char*>(bytes->constData()), static_cast<size_t>(bytes->size()));
        pipeline->finish();
    }

private:
    std::shared_ptr<SpillFile> m_spill;
    SpillFile::Piece m_piece;
};

} // namespace

SpillFile::SpillFile() : m_file(QDir(QDir::tempPath()).filePath(QStringLiteral("kesp-pictures-XXXXXX")))
{
    m_onDisk = m_file.open();
}

std::optional<SpillFile::Piece> SpillFile::add(const QByteArray& bytes)
{
    const std::lock_guard lock(m_lock);
    const auto hold = [&] {
        m_held.push_back(bytes);
        return Piece{static_cast<qint64>(m_held.size() - 1), bytes.size(), true};
    };
    if (!m_onDisk)
        return hold();
    const Piece piece{m_end, bytes.size(), false};
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    qint64 at = m_end;
    while (left > 0) {
        const ssize_t wrote = ::pwrite(m_file.handle(), data, static_cast<size_t>(left), at);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            // The temporary folder takes no more: this piece and the rest are
            // held in memory, the ones set aside so far stay where they are.
            qCWarning(spillLog, "Pictures are kept in memory from now on: the temporary folder takes no more (%s)",
                      wrote < 0 ? std::strerror(errno) : "nothing written");
            m_onDisk = false;
            return hold();
        }
        data += wrote;
        at += wrote;
        left -= wrote;
    }
    m_end = at;
    return piece;
}

std::optional<QByteArray> SpillFile::read(Piece piece) const
{
    if (piece.held) {
        const std::lock_guard lock(m_lock);
        if (piece.offset < 0 || piece.offset >= static_cast<qint64>(m_held.size()))
            return std::nullopt;
        return m_held[static_cast<size_t>(piece.offset)];
    }
    QByteArray bytes(static_cast<qsizetype>(piece.size), Qt::Uninitialized);
    qint64 done = 0;
    while (done < piece.size) {
        const ssize_t got = ::pread(m_file.handle(), bytes.data() + done, static_cast<size_t>(piece.size - done),
                                    piece.offset + done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            const std::lock_guard lock(m_lock);
            if (m_readError == 0)
                m_readError = got < 0 ? errno : EIO;
            return std::nullopt;
        }
        done += got;
    }
    return bytes;
}

int SpillFile::readError() const
{
    const std::lock_guard lock(m_lock);
    return m_readError;
}

void SpillFile::replaceStreamData(const std::shared_ptr<SpillFile>& spill, Piece piece, QPDFObjectHandle stream,
                                  QPDFObjectHandle filter)
{
    stream.replaceStreamData(std::make_shared<SpilledStream>(spill, piece), filter, QPDFObjectHandle::newNull());
}

} // namespace Leafrin
