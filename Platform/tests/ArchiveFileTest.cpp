// Telling an archive from its first bytes, or a zip behind a stub from its
// end: what archive managers open counts, plain or compressed, by a real
// header; a lone compressed file, zeros, the end blocks of a tar, and bytes
// that merely hold a signature do not. However the file was made (a sparse
// file of 100 GiB that is an empty xz stream and its padding, or a zstd
// frame of empty blocks), only a fixed prefix, a fixed tail and a few small
// records are read, and no decoding program is ever started.
#include "Platform/Archive/ArchiveFile.h"
#include "Platform/Files/ProcessReads.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>
#include <zlib.h>

#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <random>
#include <unistd.h>
#include <utility>
#include <vector>

using Platform::ArchiveFile;

namespace {

const QByteArray kText = QByteArray("a line of the member\n").repeated(200);

// Bytes that look random, the same on every machine: mt19937's sequence is
// fixed by the standard.
QByteArray seeded(qsizetype length, quint32 seed)
{
    std::mt19937 next(seed);
    QByteArray bytes(length, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = char(next() >> 24);
    return bytes;
}

// The bytes of an archive libarchive writes in memory: one member (of text
// unless told), in the format and through the filter asked for.
QByteArray written(const std::function<void(struct archive*)>& setUp, bool raw = false, const QByteArray& text = kText)
{
    struct archive* out = archive_write_new();
    setUp(out);
    archive_write_set_bytes_in_last_block(out, 1);
    QByteArray bytes(text.size() + (1 << 20), Qt::Uninitialized);
    size_t used = 0;
    bool ok = archive_write_open_memory(out, bytes.data(), size_t(bytes.size()), &used) == ARCHIVE_OK;
    struct archive_entry* entry = archive_entry_new();
    archive_entry_set_filetype(entry, AE_IFREG);
    if (!raw) {
        archive_entry_set_pathname(entry, "member.txt");
        archive_entry_set_size(entry, text.size());
        archive_entry_set_perm(entry, 0644);
    }
    ok = ok && archive_write_header(out, entry) == ARCHIVE_OK &&
         archive_write_data(out, text.constData(), size_t(text.size())) == text.size();
    archive_entry_free(entry);
    ok = archive_write_close(out) == ARCHIVE_OK && ok;
    archive_write_free(out);
    bytes.resize(ok ? qsizetype(used) : 0);
    return bytes;
}

QByteArray tarThrough(int (*filter)(struct archive*))
{
    return written([filter](struct archive* out) {
        archive_write_set_format_ustar(out);
        if (filter)
            filter(out);
    });
}

QByteArray zipOf(const QByteArray& member = kText, bool zip64 = false)
{
    return written(
        [zip64](struct archive* out) {
            archive_write_set_format_zip(out);
            if (zip64)
                archive_write_set_format_option(out, "zip", "zip64", "1");
        },
        false, member);
}

// What a self-extracting program puts before its zip: an ELF header's
// start, then bytes of no meaning.
QByteArray stub(qsizetype length)
{
    QByteArray bytes = seeded(length, quint32(length));
    bytes.replace(0, 16, QByteArray("\x7f" "ELF\x02\x01\x01", 7).leftJustified(16, '\0'));
    return bytes;
}

template <typename Number>
QByteArray bigEndian(Number value)
{
    QByteArray bytes(sizeof(Number), Qt::Uninitialized);
    qToBigEndian(value, bytes.data());
    return bytes;
}

template <typename Number>
QByteArray littleEndian(Number value, int width = sizeof(Number))
{
    QByteArray bytes(sizeof(Number), Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes.left(width);
}

// An end-of-central-directory record of a zip on one disk.
QByteArray endRecord(quint16 entries, quint32 directorySize, quint32 directoryOffset)
{
    return QByteArray("PK\5\6\0\0\0\0", 8) + littleEndian(entries) + littleEndian(entries) +
           littleEndian(directorySize) + littleEndian(directoryOffset) + littleEndian(quint16(0));
}

// A zip (of one entry, with no comment) behind a stub, its offsets made to
// count from the file's start, as `zip -A` leaves a self-extracting one.
QByteArray stubCounted(const QByteArray& stubBytes, QByteArray zip)
{
    const qsizetype record = zip.size() - 22;
    const quint32 directory = qFromLittleEndian<quint32>(zip.constData() + record + 16);
    const quint32 local = qFromLittleEndian<quint32>(zip.constData() + directory + 42);
    qToLittleEndian(quint32(directory + stubBytes.size()), zip.data() + record + 16);
    qToLittleEndian(quint32(local + stubBytes.size()), zip.data() + directory + 42);
    return stubBytes + zip;
}

// A Zip64 zip as one too large for the plain fields leaves them: the end
// record's counts and offsets full, and the first entry's local header
// offset only in a Zip64 extra field (in place of its other extra fields).
QByteArray plainFieldsFull(QByteArray zip)
{
    const qsizetype record = zip.size() - 22;
    const quint32 directory = qFromLittleEndian<quint32>(zip.constData() + record + 16);
    const quint16 nameLength = qFromLittleEndian<quint16>(zip.constData() + directory + 28);
    const quint16 extraLength = qFromLittleEndian<quint16>(zip.constData() + directory + 30);
    const quint32 local = qFromLittleEndian<quint32>(zip.constData() + directory + 42);
    if (extraLength < 16)
        return {};
    // The Zip64 field, then one of no known tag filling the rest.
    const QByteArray extra = littleEndian(quint16(0x0001)) + littleEndian(quint16(8)) + littleEndian(quint64(local)) +
                             littleEndian(quint16(0x6b65)) + littleEndian(quint16(extraLength - 16)) +
                             QByteArray(extraLength - 16, '\0');
    zip.replace(directory + 46 + nameLength, extraLength, extra);
    qToLittleEndian(quint32(0xffffffff), zip.data() + directory + 42);
    zip.replace(record + 8, 12, QByteArray(12, '\xff'));
    return zip;
}

// An rpm header structure of string entries (or, for the signature, one
// 32-bit number), padded to 8 bytes when it is the signature.
QByteArray rpmHeader(const std::vector<std::pair<quint32, QByteArray>>& strings, std::optional<quint32> size)
{
    QByteArray index, store;
    if (size) {
        index += bigEndian(quint32(1000)) + bigEndian(quint32(4)) + bigEndian(quint32(0)) + bigEndian(quint32(1));
        store += bigEndian(*size);
    }
    for (const auto& [tag, value] : strings) {
        index += bigEndian(tag) + bigEndian(quint32(6)) + bigEndian(quint32(store.size())) + bigEndian(quint32(1));
        store += value + '\0';
    }
    QByteArray header = QByteArray("\x8e\xad\xe8\x01\0\0\0\0", 8) +
                        bigEndian(quint32(index.size() / 16)) + bigEndian(quint32(store.size())) + index + store;
    if (size)
        header += QByteArray((8 - header.size() % 8) % 8, '\0');
    return header;
}

// The lead of a binary rpm for Linux whose signature is a header structure.
QByteArray rpmLead()
{
    return QByteArray("\xed\xab\xee\xdb\x03\x00\x00\x00\x00\x01", 10) +
           QByteArray("kesp-member-1.0-1").leftJustified(66, '\0') + QByteArray("\x00\x01\x00\x05", 4) +
           QByteArray(16, '\0');
}

// A minimal rpm: its lead, a signature holding the size, a header naming
// the package and its payload, and the payload, a gzipped cpio.
QByteArray rpmOf(const QByteArray& payload)
{
    const QByteArray header = rpmHeader({{1000, "kesp-member"}, {1001, "1.0"}, {1002, "1"},
                                         {1124, "cpio"}, {1125, "gzip"}, {1126, "9"}},
                                        std::nullopt);
    return rpmLead() + rpmHeader({}, quint32(header.size() + payload.size())) + header + payload;
}

quint32 adler(const QByteArray& bytes)
{
    return quint32(adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
}

const QByteArray kLzopMagic("\x89LZO\x00\r\n\x1a\n", 9);

// An lzop stream of one stored block (lzop stores a block that would not
// shrink), or of none for no data, packed from the named file, or from a
// pipe when there is none.
QByteArray lzopOf(const QByteArray& name, const QByteArray& data)
{
    const bool piped = name.isEmpty();
    const quint32 flags = 0x03000000 /* Unix */ | 0x1 /* Adler-32 of the data */ | (piped ? 0xc /* pipes */ : 0);
    const QByteArray header = bigEndian(quint16(0x1030)) + bigEndian(quint16(0x20a0)) + bigEndian(quint16(0x0940)) +
                              QByteArray("\x01\x05", 2) /* LZO1X-1, level 5 */ + bigEndian(flags) +
                              bigEndian(quint32(piped ? 0 : 0100644)) + bigEndian(quint32(1767225600)) +
                              bigEndian(quint32(0)) + char(name.size()) + name;
    const QByteArray block = data.isEmpty() ? QByteArray()
                                            : bigEndian(quint32(data.size())) + bigEndian(quint32(data.size())) +
                                                  bigEndian(adler(data)) + data;
    return kLzopMagic + header + bigEndian(adler(header)) + block + bigEndian(quint32(0));
}

// An lrzip 0.6 file as lrzip lays it out: its magic, one chunk of two
// streams, each a first header of no bytes that points to a stored block,
// and the MD5 at the end.
QByteArray lrzipOf(const QByteArray& data)
{
    constexpr int width = 4;
    const auto header = [](quint64 type, quint64 packed, quint64 next) {
        return char(type) + littleEndian(packed, width) + littleEndian(packed, width) + littleEndian(next, width);
    };
    const qsizetype headerLength = 1 + 3 * width;
    const QByteArray matches = seeded(64, 7);
    const qsizetype first = 2 * headerLength;
    const qsizetype second = first + headerLength + matches.size();
    return QByteArray("LRZI\x00\x06", 6) + littleEndian(quint64(data.size())) + QByteArray(2, '\0') +
           QByteArray("\x5d\x00\x00\x00\x01", 5) /* LZMA's properties */ + QByteArray("\x01\x00\x00", 3) /* MD5 */ +
           char(width) + char(1) /* the last chunk */ + littleEndian(quint64(data.size()), width) +
           header(3, 0, first) + header(3, 0, second) + header(3, matches.size(), 0) + matches +
           header(3, data.size(), 0) + data + seeded(16, 9);
}

// A file of the bytes, grown to `size` with a hole (zeros, never written).
bool makeFile(const QString& path, const QByteArray& bytes, qint64 size = 0)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    return size <= bytes.size() || file.resize(size);
}

struct Told {
    bool archive = false;
    quint64 read = 0;  // bytes this thread read to tell
};

Told tell(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {false, ~quint64(0)};
    const std::optional<quint64> before = Platform::ProcessReads::of(AT_FDCWD, "/proc/thread-self");
    Told told;
    told.archive = ArchiveFile::is(fd);
    const std::optional<quint64> after = Platform::ProcessReads::of(AT_FDCWD, "/proc/thread-self");
    told.read = before && after ? *after - *before : ~quint64(0);
    ::close(fd);
    return told;
}

} // namespace

TEST(ArchiveFile, TellsArchivesByARealHeaderFromABoundedPrefixAndStartsNoProgram)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir folder(dir.path());
    // Decoders libarchive would run as programs, in their place: each leaves
    // a mark that it ran.
    const QString programs = folder.filePath(QStringLiteral("programs"));
    const QString ran = folder.filePath(QStringLiteral("ran"));
    ASSERT_TRUE(QDir().mkpath(programs));
    for (const char* name : {"lzop", "lrzip", "grzip", "lz4", "zstd", "xz", "bzip2", "gzip", "lzip", "lzma"}) {
        const QString program = QDir(programs).filePath(QString::fromLatin1(name));
        ASSERT_TRUE(makeFile(program, "#!/bin/sh\necho " + QByteArray(name) + " >>\"" + QFile::encodeName(ran) +
                                          "\"\ncat >/dev/null\nexit 1\n"));
        ASSERT_TRUE(QFile(program).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    const QByteArray path = qgetenv("PATH");
    ASSERT_EQ(::setenv("PATH", QFile::encodeName(programs).constData(), 1), 0);

    const QByteArray tar = tarThrough(nullptr);
    ASSERT_FALSE(tar.isEmpty());
    const QByteArray emptyXz("\xfd\x37\x7a\x58\x5a\x00\x00\x04\xe6\xd6\xb4\x46\x00\x00\x00\x00"
                             "\x1c\xdf\x44\x21\x1f\xb6\xf3\x7d\x01\x00\x00\x00\x00\x04\x59\x5a", 32);
    // A zstd frame with no content size: every three zero bytes after it are one more empty block.
    const QByteArray zstdFrame("\x28\xb5\x2f\xfd\x00\x00", 6);
    const qint64 hundredGiB = qint64(100) << 30;
    struct Case {
        const char* name;
        QByteArray bytes;
        qint64 size;  // grown with a hole to this, when larger
        bool archive;
    };
    const Case cases[] = {
        {"a tar", tar, 0, true},
        {"a .tar.gz", tarThrough(archive_write_add_filter_gzip), 0, true},
        {"a .tar.bz2", tarThrough(archive_write_add_filter_bzip2), 0, true},
        {"a .tar.xz", tarThrough(archive_write_add_filter_xz), 0, true},
        {"a .tar.zst", tarThrough(archive_write_add_filter_zstd), 0, true},
        {"a zip", written([](struct archive* out) { archive_write_set_format_zip(out); }), 0, true},
        {"a cpio", written([](struct archive* out) { archive_write_set_format_cpio_newc(out); }), 0, true},
        {"a tar far larger than the prefix", tar.left(1536), hundredGiB, true},
        {"a lone .gz", written([](struct archive* out) {
             archive_write_set_format_raw(out);
             archive_write_add_filter_gzip(out);
         }, true), 0, false},
        {"text", QByteArray("just some words\n").repeated(100), 0, false},
        {"4 KB of zeros", QByteArray(4096, '\0'), 0, false},
        {"a sparse file of zeros", QByteArray(), hundredGiB, false},
        {"a tar's header with its checksum broken", QByteArray(tar.left(148)).append("0000000\0", 8).append(tar.mid(156)), 0, false},
        {"an empty xz stream and zeros, sparse", emptyXz, hundredGiB, false},
        {"a zstd frame of empty blocks, sparse", zstdFrame, hundredGiB, false},
        {"lzop's bytes", QByteArray("\x89LZO\x00\r\n\x1a\n\x10\x30\x20\xa0\x09\x40", 16).append(QByteArray(4096, '\0')), 0, false},
        {"lrzip's bytes", QByteArray("LRZI\x00\x06", 6).append(QByteArray(4096, '\0')), 0, false},

        // Told by libarchive's rpm reader, in memory.
        {"an rpm", rpmOf(written([](struct archive* out) {
             archive_write_set_format_cpio_newc(out);
             archive_write_add_filter_gzip(out);
         })), 0, true},
        {"an rpm's lead and zeros, sparse", rpmLead(), hundredGiB, false},

        // Zips behind stubs, told by their ends.
        {"a zip behind a stub within the prefix", stub(100'000) + zipOf(), 0, true},
        {"a zip behind a 2 MB stub", stub(2'000'000) + zipOf(), 0, true},
        {"a 3 MB zip behind a 300 kB stub", stub(300'000) + zipOf(seeded(3'000'000, 3)), 0, true},
        {"a zip behind a 2 MB stub, its offsets counting the stub", stubCounted(stub(2'000'000), zipOf()), 0, true},
        {"a zip behind a 2 MB stub, its offsets counting the stub, bytes before its end record",
         [] {
             QByteArray zip = stubCounted(stub(2'000'000), zipOf());
             return zip.insert(zip.size() - 22, seeded(100, 4));
         }(), 0, true},
        {"a Zip64 zip behind a 2 MB stub", stub(2'000'000) + zipOf(kText, true), 0, true},
        {"a Zip64 zip behind a 2 MB stub, its plain fields full", stub(2'000'000) + plainFieldsFull(zipOf(kText, true)), 0,
         true},
        {"a zip behind a 2 MB stub, its first local header gone",
         stub(2'000'000) + zipOf().replace(0, 4, QByteArray("PK\0\0", 4)), 0, false},
        {"a zip behind a 2 MB stub, its directory's signature gone",
         [] {
             QByteArray zip = zipOf();
             zip.replace(zip.lastIndexOf("PK\1\2"), 4, QByteArray("PK\0\0", 4));
             return stub(2'000'000) + zip;
         }(), 0, false},
        {"a tail holding a bare end record with nonsense offsets",
         seeded(2'000'000, 1) + endRecord(3, 0x1000, 0xfffff000), 0, false},
        {"a tail whose end record points at no central directory",
         seeded(2'000'000, 2) + endRecord(1, 46, 2'000'000 - 46), 0, false},
        {"zeros within the prefix whose end record points at no central directory",
         QByteArray(4096, '\0') + endRecord(1, 46, 0), 0, false},

        // Streams a program would decode, told by their headers alone.
        {"a .tar.lzo packed from a pipe", lzopOf({}, tar), 0, true},
        {"a .tar.lzo packed from a named tar", lzopOf("backup.tar", tar), 0, true},
        {"a lone .lzo of a text file", lzopOf("notes.txt", kText), 0, false},
        {"an lzop stream of nothing, from a pipe", lzopOf({}, {}), 0, false},
        {"an lzop header whose checksum does not hold",
         [&] {
             QByteArray changed = lzopOf({}, tar);
             const qsizetype time = kLzopMagic.size() + 16;
             changed[time] = char(changed[time] ^ 1);
             return changed;
         }(), 0, false},
        {"zeros behind lzop's magic", kLzopMagic + QByteArray(4096, '\0'), 0, false},
        {"a .tar.lrz", lrzipOf(tar), 0, true},
        {"an lrzip header whose blocks lie past its end", lrzipOf(tar).left(80), 0, false},
    };
    int at = 0;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        ASSERT_FALSE(each.bytes.isEmpty() && each.size == 0) << "the fixture could not be written";
        const QString file = folder.filePath(QStringLiteral("file%1").arg(at++));
        ASSERT_TRUE(makeFile(file, each.bytes, each.size));
        const Told told = tell(file);
        EXPECT_EQ(told.archive, each.archive);
        // And the counter's own file, read once.
        EXPECT_LE(told.read, quint64(ArchiveFile::mostBytes) + 4096) << "read beyond the prefix and the tail";
        QFile::remove(file);
    }
    ::setenv("PATH", path.constData(), 1);
    EXPECT_FALSE(QFileInfo::exists(ran)) << "a decoding program ran";
}

// What is told is read by place: the descriptor's own place stays where it
// was, whether the start or the end tells.
TEST(ArchiveFile, LeavesTheReadersPlaceAlone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"a tar", tarThrough(nullptr)},
        {"a zip behind a 2 MB stub", stub(2'000'000) + zipOf()},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const QString file = QDir(dir.path()).filePath(QString::fromLatin1(each.name));
        ASSERT_TRUE(makeFile(file, each.bytes));
        const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::lseek(fd, 700, SEEK_SET), 700);
        EXPECT_TRUE(ArchiveFile::is(fd));
        EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 700);
        ::close(fd);
    }
}
