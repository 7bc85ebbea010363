#include "Platform/Archive/ArchiveFile.h"

#include "Platform/Archive/ProgramStreamHeader.h"
#include "Platform/Archive/ZipEnd.h"
#include "Platform/Files/Descriptor.h"

#include <archive.h>
#include <archive_entry.h>

#include <initializer_list>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace Platform {
namespace {

using Support = int (*)(struct archive*);

// The decoders libarchive may use; each says ARCHIVE_WARN when it is not
// built in and would run a program instead, and is then left out.
constexpr Support kFilters[] = {
    archive_read_support_filter_gzip, archive_read_support_filter_bzip2, archive_read_support_filter_compress,
    archive_read_support_filter_xz,   archive_read_support_filter_lzma,  archive_read_support_filter_lzip,
    archive_read_support_filter_zstd, archive_read_support_filter_lz4,   archive_read_support_filter_lzop,
    archive_read_support_filter_uu,   archive_read_support_filter_grzip, archive_read_support_filter_lrzip,
    archive_read_support_filter_rpm,
};

struct Free {
    void operator()(struct archive* in) const { archive_read_free(in); }
};
using Reader = std::unique_ptr<struct archive, Free>;

// Which of the decoders are built in: asked of a reader of its own, since
// one registered cannot be taken back.
const std::vector<Support>& builtIn()
{
    static const std::vector<Support> found = [] {
        std::vector<Support> each;
        for (const Support filter : kFilters) {
            const Reader probe(archive_read_new());
            if (probe && filter(probe.get()) == ARCHIVE_OK)
                each.push_back(filter);
        }
        return each;
    }();
    return found;
}

Reader readerOf(std::initializer_list<Support> formats)
{
    Reader in(archive_read_new());
    if (!in)
        return in;
    for (const Support filter : builtIn())
        filter(in.get());
    for (const Support format : formats)
        format(in.get());
    return in;
}

// A tar header: 512 bytes whose checksum field (octal, at 148) is the sum of
// its bytes with that field taken as spaces, unsigned or, as old tars
// counted, signed. Zeros have no digit there, so the blocks that end a tar
// are none.
bool isTarHeader(const unsigned char* header)
{
    unsigned long stored = 0;
    int digits = 0;
    int at = 148;
    while (at < 156 && header[at] == ' ')
        ++at;
    for (; at < 156 && header[at] >= '0' && header[at] <= '7'; ++at, ++digits)
        stored = stored * 8 + (header[at] - '0');
    if (digits == 0 || (at < 156 && header[at] != ' ' && header[at] != '\0'))
        return false;
    unsigned long sum = 0;
    long signedSum = 0;
    for (int i = 0; i < 512; ++i) {
        const unsigned char byte = i >= 148 && i < 156 ? ' ' : header[i];
        sum += byte;
        signedSum += static_cast<signed char>(byte);
    }
    return stored == sum || long(stored) == signedSum;
}

// The prefix given to libarchive whole, with no way to seek: what it tells
// is told from the file's start. (Its zip reader would otherwise look for a
// zip's end at the prefix's, which is no end of the file, and take any
// record there that merely adds up.) It must outlive the reader it opens.
class Prefix {
public:
    explicit Prefix(const QByteArray& bytes) : m_bytes(bytes) {}

    bool openedBy(struct archive* in)
    {
        return in && archive_read_open(in, this, nullptr, &Prefix::read, nullptr) == ARCHIVE_OK;
    }

private:
    static la_ssize_t read(struct archive*, void* data, const void** buffer)
    {
        auto* prefix = static_cast<Prefix*>(data);
        if (prefix->m_given)
            return 0;
        prefix->m_given = true;
        *buffer = prefix->m_bytes.constData();
        return la_ssize_t(prefix->m_bytes.size());
    }

    const QByteArray& m_bytes;
    bool m_given = false;
};

// Whether the prefix, decoded, begins with a tar header.
bool beginsWithTar(const QByteArray& prefix)
{
    Prefix source(prefix);
    const Reader in = readerOf({archive_read_support_format_raw});
    if (!source.openedBy(in.get()))
        return false;
    struct archive_entry* entry = nullptr;
    if (archive_read_next_header(in.get(), &entry) != ARCHIVE_OK)
        return false;
    unsigned char header[512];
    size_t got = 0;
    while (got < sizeof header) {
        const la_ssize_t read = archive_read_data(in.get(), header + got, sizeof header - got);
        if (read <= 0)
            return false;
        got += size_t(read);
    }
    return isTarHeader(header);
}

// Whether the file's first bytes are an archive's: a format libarchive
// knows by its start, a tar, or a stream a program would decode.
bool beginsAnArchive(const QByteArray& prefix, qint64 size)
{
    if (prefix.isEmpty())
        return false;
    // The formats archive managers open but tar, told by libarchive's bids:
    // not the text formats (mtree, warc), which any text file may look like,
    // nor "raw" or "empty", which every file is.
    Prefix source(prefix);
    const Reader in = readerOf({archive_read_support_format_zip, archive_read_support_format_7zip,
                                archive_read_support_format_rar, archive_read_support_format_rar5,
                                archive_read_support_format_cpio, archive_read_support_format_iso9660,
                                archive_read_support_format_ar, archive_read_support_format_xar,
                                archive_read_support_format_cab, archive_read_support_format_lha});
    if (source.openedBy(in.get()))
        return true;
    return beginsWithTar(prefix) || ProgramStreamHeader::isLzopTar(prefix) ||
           ProgramStreamHeader::isLrzip(prefix, size);
}

} // namespace

bool ArchiveFile::is(int descriptor)
{
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        return false;
    QByteArray prefix(prefixBytes, Qt::Uninitialized);
    const qint64 got = Descriptor::readAt(descriptor, prefix.data(), prefixBytes, 0);
    if (got < 0)
        return false;
    prefix.truncate(got);
    if (beginsAnArchive(prefix, status.st_size))
        return true;
    // A zip behind a stub shows only at its end.
    return S_ISREG(status.st_mode) && ZipEnd::leadsToEntries(descriptor, status.st_size);
}

} // namespace Platform
