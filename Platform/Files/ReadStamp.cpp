#include "Platform/Files/ReadStamp.h"

#include "Platform/Files/Descriptor.h"

#include <QByteArray>

#include <algorithm>

#include <sys/stat.h>

namespace Platform {
namespace {

// Read again a piece at a time: a stretch can be the whole file.
constexpr qint64 piece = 1024 * 1024;

} // namespace

std::optional<ReadStamp> ReadStamp::of(int fd)
{
    const auto stamp = EntryStamp::of(fd);
    if (!stamp)
        return std::nullopt;
    return ReadStamp(*stamp);
}

std::optional<ReadStamp> ReadStamp::ofWhole(int fd)
{
    std::optional<ReadStamp> whole = of(fd);
    if (!whole)
        return std::nullopt;
    const qint64 size = whole->m_opened.seen().st_size;
    QByteArray buffer(std::min(size, piece), Qt::Uninitialized);
    for (qint64 at = 0; at < size;) {
        const qint64 got = Descriptor::readAt(fd, buffer.data(), std::min(piece, size - at), at);
        if (got <= 0)
            break;
        whole->read(at, buffer.constData(), got);
        at += got;
    }
    return whole;
}

void ReadStamp::read(qint64 offset, const char* bytes, qint64 count)
{
    if (count <= 0)
        return;
    m_digest.add(bytes, count);
    if (!m_stretches.empty() && m_stretches.back().offset + m_stretches.back().count == offset)
        m_stretches.back().count += count;
    else
        m_stretches.push_back({offset, count});
}

bool ReadStamp::unchanged(int fd) const
{
    struct stat now {};
    if (::fstat(fd, &now) != 0)
        return false;
    if (m_opened.unchanged(now))
        return true;
    if (!m_opened.differsInChangeTimeAlone(now))
        return false;
    Sha256::Running again;
    QByteArray buffer;
    for (const Stretch& stretch : m_stretches) {
        buffer.resize(std::min(stretch.count, piece));
        for (qint64 done = 0; done < stretch.count;) {
            const qint64 count = std::min(piece, stretch.count - done);
            if (Descriptor::readAt(fd, buffer.data(), count, stretch.offset + done) != count)
                return false;
            again.add(buffer.constData(), count);
            done += count;
        }
    }
    // Read again as the file is now, and it stayed so while it was read.
    const QByteArray before = m_digest.result();
    return !before.isEmpty() && again.result() == before && EntryStamp(now).unchanged(fd);
}

} // namespace Platform
