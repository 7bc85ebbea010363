#include "Platform/Image/DescriptorSource.h"

#include "Platform/Files/Descriptor.h"
#include "Platform/Files/ReadStamp.h"
#include "Platform/Files/RegularFile.h"
#include "Platform/Image/ByteWindow.h"
#include "Platform/Image/ImageLoad.h"
#include "Platform/Image/ImageEnd.h"
#include "Platform/Image/VipsRuntime.h"

#include <QByteArray>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {
namespace {

// Exactly count bytes of the file from offset, or false: the file could not
// be read, or it ended sooner than that (it was cut meanwhile).
bool readExactly(int descriptor, char* into, qint64 offset, qint64 count)
{
    const qint64 got = Descriptor::readAt(descriptor, into, count, offset);
    if (got == count)
        return true;
    if (got >= 0)
        errno = EIO;
    return false;
}

// What one source reads with; owned by the source's object, so it lives as
// long as any picture that still reads from it.
struct Reader {
    int descriptor = -1; // our own, closed with the source
    ReadStamp stamp;     // the file as it was opened, and what was read of it
    qint64 length = 0;   // the file's length when it was opened: all libvips sees
    std::atomic<bool> failed{false};
    QByteArray ahead;
    qint64 aheadAt = 0;  // the file offset of ahead's first byte
    qint64 block = 0;    // how much is read ahead at a time; 0 reads what is asked
    qint64 position = 0; // where the loader reads next
    // What a read the file no longer holds gives: a failure, or, for a
    // loader that cannot take one, zeros.
    bool zerosWhenCut = false;
    // Whether its loader's pixels are read from a copy in memory.
    bool pixelsCopied = false;
    // Whether what is read is digested, so that a change of the file's
    // change time alone is settled by its bytes (ReadStamp). A preview is
    // not: digesting what the shelf's thumbnail of a 4000 x 3000 TIFF in
    // strips reads (36 MB) took a processor ~30 ms beside the ~60 to 120 ms
    // of the thumbnail itself (bench/catch_preview_bench, shelfThumbnail
    // cpu_ms). A preview read while the change time alone moved is dropped,
    // as one whose file was written to.
    bool digested = true;
    // Held by each read: libvips reads from one thread at a time, readAt()
    // from any.
    std::mutex reading;

    Reader(int own, const struct stat& st)
        : descriptor(own)
        , stamp(EntryStamp(st))
        , length(st.st_size)
    {
    }
    ~Reader() { ::close(descriptor); }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // All that is asked for, as a read of a regular file gives it (libtiff
    // takes less for a damaged file), up to the length the file had.
    gint64 read(void* into, gint64 wanted)
    {
        const std::lock_guard<std::mutex> held(reading);
        const qint64 count = std::min<qint64>(wanted, length - position);
        auto* to = static_cast<char*>(into);
        qint64 done = 0;
        while (done < count) {
            if (position < aheadAt || position >= aheadAt + ahead.size()) {
                const qint64 left = count - done;
                if (left >= block) {
                    if (!readExactly(descriptor, to + done, position, left))
                        return cut(to + done, left) < 0 ? -1 : count;
                    if (digested)
                        stamp.read(position, to + done, left);
                    position += left;
                    return count;
                }
                const qint64 fill = std::min(block, length - position);
                ahead.resize(fill);
                if (!readExactly(descriptor, ahead.data(), position, fill)) {
                    ahead.clear();
                    return cut(to + done, left) < 0 ? -1 : count;
                }
                if (digested)
                    stamp.read(position, ahead.constData(), fill);
                aheadAt = position;
            }
            const qint64 taken = std::min<qint64>(count - done, aheadAt + ahead.size() - position);
            std::memcpy(to + done, ahead.constData() + (position - aheadAt), size_t(taken));
            position += taken;
            done += taken;
        }
        return std::max<qint64>(done, 0);
    }

    // The rest of a read that the file no longer holds: -1, or the zeros
    // that stand for it, read on past them.
    gint64 cut(char* rest, qint64 missing)
    {
        failed = true;
        if (!zerosWhenCut)
            return -1;
        std::memset(rest, 0, size_t(missing));
        position += missing;
        return missing;
    }

    // Exactly `count` bytes from `offset`, as a read of libvips's would
    // take them, wherever libvips stands.
    bool readAt(qint64 offset, char* into, qint64 count)
    {
        const std::lock_guard<std::mutex> held(reading);
        if (offset < 0 || count < 0 || offset > length - count)
            return false;
        if (!readExactly(descriptor, into, offset, count)) {
            failed = true;
            return false;
        }
        if (digested)
            stamp.read(offset, into, count);
        return true;
    }

    bool intact() const
    {
        return !failed && (digested ? stamp.unchanged(descriptor) : stamp.opened().unchanged(descriptor));
    }

    gint64 seek(gint64 offset, int whence)
    {
        qint64 to = -1;
        if (whence == SEEK_SET)
            to = offset;
        else if (whence == SEEK_CUR)
            to = position + offset;
        else if (whence == SEEK_END)
            to = length + offset;
        if (to < 0)
            return -1;
        position = to;
        return to;
    }
};

gint64 readSignal(VipsSourceCustom*, void* into, gint64 length, gpointer reader)
{
    return static_cast<Reader*>(reader)->read(into, length);
}

gint64 seekSignal(VipsSourceCustom*, gint64 offset, int whence, gpointer reader)
{
    return static_cast<Reader*>(reader)->seek(offset, whence);
}

void dropReader(gpointer reader) { delete static_cast<Reader*>(reader); }

constexpr char readerKey[] = "kesp-reader";

int freeBytes(void* bytes, void*)
{
    g_free(bytes);
    return 0;
}

// The loaders that read a file as they go and take a read that fails for a
// damaged file. libheif, for one, fails an assertion and ends the program on
// a read that fails.
bool readsAsItGoes(const QString& loader)
{
    for (const char* name : {"jpegload", "pngload", "tiffload", "gifload", "webpload"})
        if (loader.startsWith(QLatin1StringView(name)))
            return true;
    return false;
}

// Whether the file's name says it holds an SVG. An SVG is a document that is
// drawn, not a picture that is decoded: one is drawn only from a file named
// as one, never from a file that says it is a picture of another kind.
bool namedSvg(int descriptor)
{
    return Descriptor::linkAt(AT_FDCWD, Descriptor::nameOf(descriptor).constData()).toLower().endsWith(".svg");
}

// The BMP header of the file (see BmpFile), from its first bytes.
std::optional<BmpFile::Header> bmpHeader(int descriptor, qint64 length)
{
    QByteArray head(std::min<qint64>(length, BmpFile::headerBytes), Qt::Uninitialized);
    if (!readExactly(descriptor, head.data(), 0, head.size()))
        return std::nullopt;
    return BmpFile::header(head, length);
}

// The file whole in memory, as a source, for a picture whose kind has been
// told from its first bytes.
std::optional<vips::VSource> inMemory(int descriptor, const struct stat& opened)
{
    const qint64 length = opened.st_size;
    if (length > DescriptorSource::largestInMemory)
        return std::nullopt;
    void* const bytes = g_try_malloc(size_t(length));
    if (!bytes)
        return std::nullopt;
    ReadStamp stamp{EntryStamp(opened)};
    const bool read = readExactly(descriptor, static_cast<char*>(bytes), 0, length);
    if (read)
        stamp.read(0, static_cast<const char*>(bytes), length);
    if (!read || !stamp.unchanged(descriptor)) {
        g_free(bytes);
        return std::nullopt;
    }
    VipsBlob* const blob = vips_blob_new(freeBytes, bytes, size_t(length));
    VipsSource* const source = vips_source_new_from_blob(blob);
    vips_area_unref(VIPS_AREA(blob));
    if (!source) {
        vips_error_clear();
        return std::nullopt;
    }
    return vips::VSource(source);
}

} // namespace

std::optional<vips::VSource> DescriptorSource::open(int descriptor, Use use)
{
    struct stat st {};
    if (descriptor < 0 || ::fstat(descriptor, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < shortestPicture)
        return std::nullopt;
    // The first bytes say which of libvips's readers it needs; fewer than
    // the shortest picture means the file was cut since it was looked at.
    char leading[16];
    const ssize_t count = ::pread(descriptor, leading, sizeof leading, 0);
    if (count < shortestPicture || !VipsRuntime::ensureStartedFor(QByteArray(leading, int(count))))
        return std::nullopt;
    const int own = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (own < 0)
        return std::nullopt;
    auto* reader = new Reader(own, st);
    VipsSourceCustom* const custom = vips_source_custom_new();
    if (!custom) {
        delete reader;
        vips_error_clear();
        return std::nullopt;
    }
    g_object_set_data_full(G_OBJECT(custom), readerKey, reader, dropReader);
    g_signal_connect(custom, "read", G_CALLBACK(readSignal), reader);
    g_signal_connect(custom, "seek", G_CALLBACK(seekSignal), reader);
    vips::VSource source(VIPS_SOURCE(custom));
    // A BMP, read by BmpFile from a copy in memory (see load()), or by
    // BmpOnDemand a few rows at a time; its header as it is asked for. Told
    // before libvips's loaders are asked, none of which reads a BMP: some
    // read on through a file in search of their own kind (a 1 GiB file
    // starting "BM" took 6 to 49 s and was read whole, for its header alone).
    if (BmpFile::signature(QByteArrayView(leading, count))) {
        if (!bmpHeader(descriptor, st.st_size))
            return std::nullopt;
        reader->pixelsCopied = true;
        if (use != Use::header) {
            if (st.st_size > largestInMemory)
                return std::nullopt;
            reader->block = readAhead;
            reader->digested = use != Use::preview;
        }
        return source;
    }
    const char* const loader = vips_foreign_find_load_source(source.get_source());
    if (!loader) {
        vips_error_clear();
        return std::nullopt;
    }
    // The loader's name as pictures carry it ("jpegload_source").
    ImageHeader format;
    format.loader = QString::fromLatin1(vips_nickname_find(g_type_from_name(loader)));
    if (format.loader.startsWith(QStringLiteral("svgload")) && !namedSvg(descriptor))
        return std::nullopt;
    reader->pixelsCopied = !readsAsItGoes(format.loader);
    if (reader->pixelsCopied) {
        // Pixels are read from a copy in memory, taken whole and unchanged:
        // the loader never meets a read that fails, nor a picture of zeros.
        if (use == Use::pixels)
            return inMemory(descriptor, st);
        // For a header, which is a small part of the file, and a preview,
        // which is kept only when intact, zeros stand in for what the file
        // no longer holds, and the source is not intact.
        reader->zerosWhenCut = true;
    }
    if (use == Use::pixels) {
        ByteWindow bytes(own, reader->length);
        if (!ImageEnd::reached(format, bytes))
            return std::nullopt;
    }
    if (use != Use::header)
        reader->block = readAhead;
    reader->digested = use != Use::preview;
    return source;
}

std::optional<vips::VSource> DescriptorSource::open(const QString& path, Use use)
{
    const int descriptor = RegularFile::openForReading(path);
    if (descriptor < 0)
        return std::nullopt;
    std::optional<vips::VSource> source = open(descriptor, use);
    ::close(descriptor);
    return source;
}

vips::VImage DescriptorSource::load(const vips::VSource& source, vips::VOption* options)
{
    if (!bmp(source))
        return vips::VImage::new_from_source(source, "", options);
    delete options;
    // A BMP, the one kind read without a loader of libvips (see BmpFile),
    // from a copy of its whole file in memory, which must be the file as it
    // was opened.
    std::optional<vips::VImage> picture;
    VipsBlob* const blob = vips_source_map_blob(source.get_source());
    size_t length = 0;
    const void* const bytes = blob ? vips_blob_get(blob, &length) : nullptr;
    if (bytes && intact(source))
        picture = BmpFile::picture(QByteArrayView(static_cast<const char*>(bytes), qsizetype(length)),
                                   ImageLoad::pixelLimit);
    if (blob)
        vips_area_unref(VIPS_AREA(blob));
    vips_error_clear();
    if (!picture)
        throw vips::VError("The BMP does not decode.");
    return *picture;
}

std::optional<BmpFile::Header> DescriptorSource::bmp(const vips::VSource& source)
{
    VipsSource* const raw = source.get_source();
    unsigned char* leading = nullptr;
    const gint64 count = vips_source_sniff_at_most(raw, &leading, BmpFile::headerBytes);
    const gint64 length = count > 0 ? vips_source_length(raw) : -1;
    vips_error_clear();
    if (count <= 0 || length < count)
        return std::nullopt;
    return BmpFile::header(QByteArrayView(reinterpret_cast<const char*>(leading), count), length);
}

bool DescriptorSource::readAt(const vips::VSource& source, qint64 offset, char* into, qint64 count)
{
    if (auto* reader = static_cast<Reader*>(g_object_get_data(G_OBJECT(source.get_source()), readerKey)))
        return reader->readAt(offset, into, count);
    // Bytes in memory, which libvips hands out as they are.
    static std::mutex mapping;
    size_t length = 0;
    const void* bytes = nullptr;
    {
        const std::lock_guard<std::mutex> held(mapping);
        bytes = vips_source_map(source.get_source(), &length);
    }
    if (!bytes) {
        vips_error_clear();
        return false;
    }
    if (offset < 0 || count < 0 || offset > qint64(length) - count)
        return false;
    std::memcpy(into, static_cast<const char*>(bytes) + offset, size_t(count));
    return true;
}

bool DescriptorSource::intact(const vips::VSource& source)
{
    const auto* reader = static_cast<const Reader*>(g_object_get_data(G_OBJECT(source.get_source()), readerKey));
    return !reader || reader->intact();
}

bool DescriptorSource::tooLargeToCopy(int descriptor)
{
    struct stat st {};
    if (descriptor < 0 || ::fstat(descriptor, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= largestInMemory)
        return false;
    // A header is read as it goes, whatever the file's size.
    if (const std::optional<vips::VSource> header = open(descriptor, Use::header)) {
        const auto* reader = static_cast<const Reader*>(g_object_get_data(G_OBJECT(header->get_source()), readerKey));
        return reader && reader->pixelsCopied;
    }
    return false;
}

} // namespace Platform
