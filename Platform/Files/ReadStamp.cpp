/*
 * Records which stretches of a file were read and a running digest of their bytes, and later
 * decides whether the file still holds them. A stamp starts from the file's EntryStamp and is
 * filled by read() and readZeros(), called by a reader as it goes or by ofWhole() and ofCopy().
 * unchanged() compares the stamps first and reads the file again only when the change time alone
 * differs. Holes are kept out of the digest and checked for zeros separately.
 */
#include "Platform/Files/ReadStamp.h"

#include "Platform/Files/Descriptor.h"

#include <QByteArray>

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace Platform {
namespace {

// Read again a piece at a time: a stretch can be the whole file.
constexpr qint64 piece = 1024 * 1024;

// Whether the open file holds zeros alone from `offset` for `count` bytes:
// its data there is read, its holes hold zeros. A disk that cannot tell
// where its data lies has it everywhere.
bool holdsZeros(int fd, qint64 offset, qint64 count)
{
    const qint64 end = offset + count;
    QByteArray buffer;
    for (qint64 at = offset; at < end;) {
        off_t data = ::lseek(fd, at, SEEK_DATA);
        if (data < 0 && errno == ENXIO)
            return true;  // a hole up to the file's end
        if (data < 0)
            data = at;
        // The next data begins past the stretch, so what is left of it is a hole.
        if (data >= end)
            return true;
        off_t hole = ::lseek(fd, data, SEEK_HOLE);
        // A failed seek gives -1, which lands here too: everything up to the end is then read as
        // data.
        if (hole <= data)
            hole = end;
        const qint64 until = std::min<qint64>(hole, end);
        // Starting at the data steps over the hole before it. The inner loop leaves `at` at
        // `until`, where the outer one looks for the next data.
        for (at = data; at < until;) {
            const qint64 length = std::min(piece, until - at);
            buffer.resize(length);
            if (Descriptor::readAt(fd, buffer.data(), length, at) != length
                || !std::all_of(buffer.cbegin(), buffer.cend(), [](char byte) { return byte == 0; }))
                return false;
            at += length;
        }
    }
    return true;
}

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
        // A failure or an early end stops the reading but keeps the stamp, which then vouches only
        // for the bytes read so far.
        if (got <= 0)
            break;
        whole->read(at, buffer.constData(), got);
        at += got;
    }
    return whole;
}

std::optional<ReadStamp> ReadStamp::ofCopy(const EntryStamp& opened, int copy)
{
    const qint64 size = opened.seen().st_size;
    struct stat made {};
    if (::fstat(copy, &made) != 0 || made.st_size != size)
        return std::nullopt;
    ReadStamp stamp(opened);
    QByteArray buffer(std::min(size, piece), Qt::Uninitialized);
    for (qint64 at = 0; at < size;) {
        // The copy's next data, from `data` to `hole`; a disk that cannot
        // tell has it everywhere.
        off_t data = ::lseek(copy, at, SEEK_DATA);
        // ENXIO means no data is left before the end, so the rest of the copy becomes one stretch
        // of zeros.
        if (data < 0)
            data = errno == ENXIO ? size : at;
        data = std::min<off_t>(data, size);
        off_t hole = data < size ? ::lseek(copy, data, SEEK_HOLE) : size;
        if (hole <= data || hole > size)
            hole = size;
        // Adds nothing when data starts right at `at`. A 10 MiB copy with a hole from 4 to 6 MiB
        // gives three stretches, of 4, 2 and 4 MiB, and a digest over the 8 MiB of data.
        stamp.readZeros(at, data - at);
        for (at = data; at < hole;) {
            const qint64 got = Descriptor::readAt(copy, buffer.data(), std::min<qint64>(piece, hole - at), at);
            // Unlike in ofWhole(), a partial reading is no use here: the stamp must stand for the
            // whole original.
            if (got <= 0)
                return std::nullopt;
            stamp.read(at, buffer.constData(), got);
            at += got;
        }
    }
    return stamp;
}

void ReadStamp::read(qint64 offset, const char* bytes, qint64 count)
{
    if (count <= 0)
        return;
    // The digest takes bytes in the order of the calls, without offsets, so joining stretches
    // below does not alter it. Reads of 4096 bytes at 0 and then at 4096 become one stretch of
    // 8192.
    m_digest.add(bytes, count);
    if (!m_stretches.empty() && !m_stretches.back().zeros
        && m_stretches.back().offset + m_stretches.back().count == offset)
        m_stretches.back().count += count;
    else
        m_stretches.push_back({offset, count, false});
}

void ReadStamp::readZeros(qint64 offset, qint64 count)
{
    // Kept as a stretch of its own, it also stops data on either side from being joined across the
    // hole.
    if (count > 0)
        m_stretches.push_back({offset, count, true});
}

bool ReadStamp::unchanged(int fd, struct stat* found) const
{
    struct stat now {};
    // The order of the tests matters: the costly second reading happens only when nothing but the
    // change time differs, and the last test compares the file after that reading with `now`,
    // taken before it.
    if (::fstat(fd, &now) != 0)
        return false;
    // Read again as the file is now, and it stayed so while it was read.
    if (!m_opened.unchanged(now)
        && (!m_opened.differsInChangeTimeAlone(now) || !readsAsRead(fd) || !EntryStamp(now).unchanged(fd)))
        return false;
    // Filled in only on success; on false the caller's struct is left untouched.
    if (found)
        *found = now;
    return true;
}

bool ReadStamp::readsAsRead(int fd) const
{
    Sha256::Running again;
    QByteArray buffer;
    for (const Stretch& stretch : m_stretches) {
        if (stretch.zeros) {
            // Zeros never went into the digest, so they must not be added to `again` either.
            if (!holdsZeros(fd, stretch.offset, stretch.count))
                return false;
            continue;
        }
        buffer.resize(std::min(stretch.count, piece));
        for (qint64 done = 0; done < stretch.count;) {
            const qint64 count = std::min(piece, stretch.count - done);
            // A short read means the file no longer reaches as far as it did, which already
            // settles the answer.
            if (Descriptor::readAt(fd, buffer.data(), count, stretch.offset + done) != count)
                return false;
            again.add(buffer.constData(), count);
            done += count;
        }
    }
    const QByteArray before = m_digest.result();
    // An empty digest counts as a mismatch, so two empty results cannot pass for equal bytes.
    return !before.isEmpty() && again.result() == before;
}

} // namespace Platform
