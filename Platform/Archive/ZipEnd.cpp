#include "Platform/Archive/ZipEnd.h"

#include "Platform/Files/Descriptor.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <optional>

namespace Platform {
namespace {

constexpr qint64 kRecord = 22;      // the end record without its comment
constexpr qint64 kLocator = 20;     // the Zip64 locator, just before the end record
constexpr qint64 kZip64Record = 56; // the Zip64 record without its extensible data
constexpr qint64 kCentral = 46;     // a directory entry without its name, extra field and comment
constexpr qint64 kLocal = 30;       // a local header without its name and extra field
constexpr quint32 kAll32 = 0xffffffff;  // a field whose value the Zip64 extra holds

quint16 le16(const char* at) { return qFromLittleEndian<quint16>(at); }
quint32 le32(const char* at) { return qFromLittleEndian<quint32>(at); }
quint64 le64(const char* at) { return qFromLittleEndian<quint64>(at); }

bool readExactly(int descriptor, char* into, qint64 length, qint64 offset)
{
    return offset >= 0 && Descriptor::readAt(descriptor, into, length, offset) == length;
}

// Where the central directory should lie, as the end's records say.
struct Directory {
    quint64 entries = 0;
    quint64 size = 0;
    quint64 offset = 0;  // from the zip's own start
    qint64 end = 0;      // where it ends in the file: at the record that follows it
};

std::optional<Directory> plainDirectory(const char* record, qint64 at)
{
    // One volume: this disk is the first, and holds every entry.
    if (le16(record + 4) != 0 || le16(record + 6) != 0 || le16(record + 8) != le16(record + 10))
        return std::nullopt;
    return Directory{le16(record + 10), le32(record + 12), le32(record + 16), at};
}

// The Zip64 record the locator at `locatorAt` leads to: where it says, or,
// behind a stub, right before the locator.
std::optional<Directory> zip64Directory(int descriptor, const char* locator, qint64 locatorAt)
{
    if (le32(locator + 4) != 0 || le32(locator + 16) > 1)
        return std::nullopt;
    char record[kZip64Record];
    const auto recordAt = [&](qint64 at) {
        if (at < 0 || at > locatorAt - kZip64Record || !readExactly(descriptor, record, kZip64Record, at) ||
            std::memcmp(record, "PK\6\6", 4) != 0)
            return false;
        const quint64 length = le64(record + 4);  // what follows its first 12 bytes
        return length >= quint64(kZip64Record - 12) && length <= quint64(locatorAt - at - 12);
    };
    const quint64 stated = le64(locator + 8);
    qint64 at = stated <= quint64(locatorAt) ? qint64(stated) : -1;
    if (!recordAt(at)) {
        if (at == locatorAt - kZip64Record || !recordAt(locatorAt - kZip64Record))
            return std::nullopt;
        at = locatorAt - kZip64Record;
    }
    if (le32(record + 16) != 0 || le32(record + 20) != 0 || le64(record + 24) != le64(record + 32))
        return std::nullopt;
    return Directory{le64(record + 32), le64(record + 40), le64(record + 48), at};
}

// The local header's offset a directory entry gives: its own field, or the
// Zip64 extra's when that field is full.
std::optional<quint64> localOffset(int descriptor, const char* entry, qint64 entryAt)
{
    const quint32 offset = le32(entry + 42);
    if (offset != kAll32)
        return offset;
    const quint16 extraLength = le16(entry + 30);
    QByteArray extra(extraLength, Qt::Uninitialized);
    if (!readExactly(descriptor, extra.data(), extraLength, entryAt + kCentral + le16(entry + 28)))
        return std::nullopt;
    for (qsizetype at = 0; at + 4 <= extra.size();) {
        const quint16 tag = le16(extra.constData() + at);
        const qsizetype length = le16(extra.constData() + at + 2);
        if (at + 4 + length > extra.size())
            return std::nullopt;
        if (tag == 0x0001) {
            // Its values in order, each only when its field is full.
            const qsizetype skipped = 8 * ((le32(entry + 24) == kAll32) + (le32(entry + 20) == kAll32));
            if (skipped + 8 > length)
                return std::nullopt;
            return le64(extra.constData() + at + 4 + skipped);
        }
        at += 4 + length;
    }
    return std::nullopt;
}

// Whether the directory's first entry is at `entryAt`, and the local header it
// points to, its offset moved by `stub`, lies before it.
bool holdsEntryAt(int descriptor, const Directory& directory, qint64 entryAt, qint64 stub)
{
    char entry[kCentral];
    if (!readExactly(descriptor, entry, kCentral, entryAt) || std::memcmp(entry, "PK\1\2", 4) != 0)
        return false;
    if (quint64(kCentral) + le16(entry + 28) + le16(entry + 30) + le16(entry + 32) > directory.size)
        return false;
    const std::optional<quint64> offset = localOffset(descriptor, entry, entryAt);
    const qint64 room = entryAt - stub - kLocal;  // the most the offset may be
    if (!offset || room < 0 || *offset > quint64(room))
        return false;
    const qint64 localAt = qint64(*offset) + stub;
    char local[kLocal];
    return readExactly(descriptor, local, kLocal, localAt) && std::memcmp(local, "PK\3\4", 4) == 0 &&
           localAt + kLocal + le16(local + 26) + le16(local + 28) <= entryAt;
}

} // namespace

bool ZipEnd::leadsToEntries(int descriptor, qint64 size)
{
    if (size < kRecord)
        return false;
    const qint64 tailLength = std::min(size, windowBytes);
    const qint64 tailAt = size - tailLength;
    QByteArray tail(tailLength, Qt::Uninitialized);
    if (!readExactly(descriptor, tail.data(), tailLength, tailAt))
        return false;

    // The last record whose comment ends within the file; only that one is
    // followed, as unzip does, so the reads stay a few.
    const qint64 first = std::max<qint64>(0, size - (kRecord + 0xffff) - tailAt);
    qint64 found = -1;
    for (qint64 at = tailLength - kRecord; at >= first && found < 0; --at) {
        const char* record = tail.constData() + at;
        if (std::memcmp(record, "PK\5\6", 4) == 0 && at + kRecord + le16(record + 20) <= tailLength)
            found = at;
    }
    if (found < 0)
        return false;
    const char* record = tail.constData() + found;
    const qint64 recordAt = tailAt + found;

    std::optional<Directory> directory;
    if (found >= kLocator && std::memcmp(record - kLocator, "PK\6\7", 4) == 0)
        directory = zip64Directory(descriptor, record - kLocator, recordAt - kLocator);
    if (!directory)
        directory = plainDirectory(record, recordAt);
    // Every entry takes at least its fixed part.
    if (!directory || directory->entries == 0 || directory->entries > directory->size / kCentral ||
        directory->size > quint64(directory->end) || directory->offset > quint64(directory->end) - directory->size)
        return false;

    const qint64 start = directory->end - qint64(directory->size);
    const qint64 stub = start - qint64(directory->offset);
    if (holdsEntryAt(descriptor, *directory, start, stub))
        return true;
    // Bytes between the directory and the record: the offsets are the file's own.
    return stub != 0 && holdsEntryAt(descriptor, *directory, qint64(directory->offset), 0);
}

} // namespace Platform
