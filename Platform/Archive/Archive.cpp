#include "Platform/Archive/Archive.h"

#include "Platform/Archive/ArchiveReason.h"
#include "Platform/Archive/DiskPipe.h"
#include "Platform/Archive/ExtractPlaces.h"
#include "Platform/Archive/InflateAhead.h"
#include "Platform/Archive/Utf8Names.h"
#include "Platform/Files/Descriptor.h"
#include "Platform/Files/FileTypes.h"
#include "Platform/Files/PlainReason.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QThread>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cerrno>
#include <thread>
#include <vector>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {
namespace {

constexpr size_t kBlock = 64 * 1024;
// The zip is read in large pieces when unpacking: a stored member (a movie,
// say) then reaches the disk in a few large writes instead of thousands of
// small reads and writes.
constexpr size_t kZipReadBlock = 1024 * 1024;

// Members whose bytes are compressed already (pictures, movies, sound,
// archives) go into the zip stored: deflating them again costs time and
// gains nothing.
bool storedAsIs(const QString& name)
{
    static const QStringList compressedTypes = {
        QStringLiteral("public.jpeg"),           QStringLiteral("public.png"),
        QStringLiteral("com.compuserve.gif"),    QStringLiteral("org.webmproject.webp"),
        QStringLiteral("public.heic"),           QStringLiteral("public.heif"),
        QStringLiteral("public.avif"),           QStringLiteral("public.mpeg-4"),
        QStringLiteral("com.apple.quicktime-movie"), QStringLiteral("org.matroska.mkv"),
        QStringLiteral("org.webmproject.webm"),  QStringLiteral("public.mp3"),
        QStringLiteral("public.aac-audio"),      QStringLiteral("com.apple.m4a-audio"),
        QStringLiteral("public.zip-archive"),    QStringLiteral("org.7-zip.7-zip-archive"),
        QStringLiteral("org.gnu.gnu-zip-archive"),
    };
    // Compressed streams the type table does not name.
    static const QStringList compressedExtensions = {QStringLiteral("xz"), QStringLiteral("bz2"), QStringLiteral("zst")};
    const QString extension = QFileInfo(name).suffix().toLower();
    if (extension.isEmpty())
        return false;
    if (compressedExtensions.contains(extension))
        return true;
    const QString type = FileTypes::forExtension(extension);
    for (const QString& compressed : compressedTypes) {
        if (FileTypes::conforms(type, compressed))
            return true;
    }
    return false;
}

// libarchive frees readers and writers with different calls, so each handle
// says which it is.
struct ReadHandle {
    struct archive* a = archive_read_new();
    ~ReadHandle() { archive_read_free(a); }
};
struct WriteHandle {
    struct archive* a = archive_write_new();
    ~WriteHandle() { archive_write_free(a); }
};
struct DiskReadHandle {
    struct archive* a = archive_read_disk_new();
    ~DiskReadHandle() { archive_read_free(a); }
};
struct EntryHandle {
    struct archive_entry* e = archive_entry_new();
    ~EntryHandle() { archive_entry_free(e); }
};

QString quoted(const QString& name) { return QStringLiteral("“%1”").arg(name); }

QString reasonOfError(int error, const QString& damaged) { return ArchiveReason::ofError(error, damaged); }
QString reasonOf(struct archive* a, const QString& damaged) { return ArchiveReason::of(a, damaged); }

const QString kDamaged = QStringLiteral("This zip is damaged, so nothing was unpacked.");
const QString kNotAZip = QStringLiteral("This file isn't a zip, or it's damaged, so nothing was unpacked.");
const QString kPassword = QStringLiteral("This zip is protected by a password, so nothing was unpacked.");

// --- writing ---------------------------------------------------------------

// Where the zip's bytes go. Every write is checked, and the first failure is
// kept while libarchive is told all went well: it then always finishes its
// entry and frees its compressor, and the writer stops at its next check.
struct Sink {
    int fd = -1;
    int error = 0;

    static la_ssize_t write(struct archive*, void* data, const void* buffer, size_t length)
    {
        auto* sink = static_cast<Sink*>(data);
        if (sink->error == 0)
            sink->error = Descriptor::writeAll(sink->fd, static_cast<const char*>(buffer), length);
        return static_cast<la_ssize_t>(length);
    }
};

struct Walk {
    struct archive* out;
    Sink* sink;
    const Archive::Stop& stop;
    dev_t archiveDevice;
    ino_t archiveInode;
    QString* error;
};

// A file gone or grown between the listing and the reading means the zip
// would not hold what the user chose.
QString changed(bool folder)
{
    return folder ? QStringLiteral("The folder changed while it was being zipped.")
                  : QStringLiteral("The file changed while it was being zipped.");
}

bool addTree(const Walk& walk, const Archive::Item& item)
{
    struct archive* out = walk.out;
    QString* error = walk.error;
    DiskReadHandle disk;
    archive_read_disk_set_symlink_physical(disk.a);
    archive_read_disk_set_behavior(disk.a, ARCHIVE_READDISK_NO_XATTR | ARCHIVE_READDISK_NO_ACL
                                              | ARCHIVE_READDISK_NO_FFLAGS | ARCHIVE_READDISK_NO_SPARSE);
    QString rootPath = item.path;
    while (rootPath.size() > 1 && rootPath.endsWith(u'/'))
        rootPath.chop(1);
    const QByteArray root = QFile::encodeName(rootPath);
    struct stat rootStat {};
    if (::lstat(root.constData(), &rootStat) != 0) {
        *error = PlainReason::about(item.name, PlainReason::of(errno));
        return false;
    }
    const bool folder = S_ISDIR(rootStat.st_mode);
    if (archive_read_disk_open(disk.a, root.constData()) != ARCHIVE_OK) {
        *error = PlainReason::about(item.name, reasonOf(disk.a, changed(folder)));
        return false;
    }

    // Fails the entry under way: libarchive is told the entry ends, so
    // nothing of it stays allocated, and the sentence says why.
    const auto failEntry = [&](const QString& sentence) {
        archive_write_finish_entry(out);
        *error = sentence;
        return false;
    };
    const auto sinkFailed = [&] { return walk.sink->error != 0; };

    // Every folder the walk went into, as it was then. A folder removed or
    // put in another's place during the walk ends its listing early without
    // an error, so the zip would hold only part of it.
    struct Walked {
        QByteArray path;
        dev_t device;
        ino_t inode;
    };
    QList<Walked> folders;
    const auto foldersStillThere = [&folders] {
        for (const Walked& walked : folders) {
            struct stat now {};
            if (::lstat(walked.path.constData(), &now) != 0 || !S_ISDIR(now.st_mode) || now.st_dev != walked.device ||
                now.st_ino != walked.inode)
                return false;
        }
        return true;
    };

    std::unique_ptr<char[]> buffer(new char[kBlock]);
    for (;;) {
        if (walk.stop && walk.stop()) {
            *error = Archive::stoppedMessage;
            return false;
        }
        EntryHandle entry;
        const int status = archive_read_next_header2(disk.a, entry.e);
        if (status == ARCHIVE_EOF) {
            if (!foldersStillThere()) {
                *error = changed(folder);
                return false;
            }
            break;
        }
        if (status != ARCHIVE_OK) {
            const int cause = archive_errno(disk.a);
            *error = cause == ENOENT || cause == ESTALE ? changed(folder)
                                                         : PlainReason::about(item.name, reasonOf(disk.a, changed(folder)));
            return false;
        }
        archive_read_disk_descend(disk.a);

        const mode_t type = archive_entry_filetype(entry.e);
        if (type != AE_IFREG && type != AE_IFDIR && type != AE_IFLNK)
            continue;  // sockets, pipes and devices have no place in a zip
        if (type == AE_IFDIR) {
            const char* source = archive_entry_sourcepath(entry.e);
            folders.append({QByteArray(source ? source : archive_entry_pathname(entry.e)),
                            static_cast<dev_t>(archive_entry_dev(entry.e)), static_cast<ino_t>(archive_entry_ino64(entry.e))});
        }
        // The zip being written may lie inside what is zipped.
        if (static_cast<dev_t>(archive_entry_dev(entry.e)) == walk.archiveDevice && static_cast<ino_t>(archive_entry_ino64(entry.e)) == walk.archiveInode)
            continue;

        // The entry's path on disk begins with the root; inside the archive it
        // begins with the item's name instead.
        const QByteArray onDisk(archive_entry_pathname(entry.e));
        const QByteArray below = onDisk.mid(root.size());
        const QString inside = item.name + QFile::decodeName(below);
        archive_entry_set_pathname_utf8(entry.e, inside.toUtf8().constData());
        if (type == AE_IFLNK) {
            const QString target = QFile::decodeName(QByteArray(archive_entry_symlink(entry.e)));
            archive_entry_set_symlink_utf8(entry.e, target.toUtf8().constData());
        }
        archive_entry_set_uname(entry.e, nullptr);
        archive_entry_set_gname(entry.e, nullptr);

        if (type == AE_IFREG && storedAsIs(inside))
            archive_write_zip_set_compression_store(out);
        else
            archive_write_zip_set_compression_deflate(out);
        const int header = archive_write_header(out, entry.e);
        if (sinkFailed())
            return failEntry(PlainReason::of(walk.sink->error));
        if (header < ARCHIVE_WARN) {
            *error = reasonOf(out, QStringLiteral("The zip couldn't be written."));
            return false;
        }
        if (type == AE_IFREG && archive_entry_size(entry.e) > 0) {
            const qint64 declared = archive_entry_size(entry.e);
            qint64 total = 0;
            for (;;) {
                if (walk.stop && walk.stop())
                    return failEntry(Archive::stoppedMessage);
                const la_ssize_t read = archive_read_data(disk.a, buffer.get(), kBlock);
                if (read < 0) {
                    const int cause = archive_errno(disk.a);
                    return failEntry(cause == ENOENT || cause == ESTALE
                                         ? changed(folder)
                                         : PlainReason::about(QFileInfo(inside).fileName(),
                                                              reasonOf(disk.a, changed(folder))));
                }
                if (read == 0)
                    break;
                total += read;
                if (archive_write_data(out, buffer.get(), static_cast<size_t>(read)) != read || sinkFailed())
                    return failEntry(sinkFailed() ? PlainReason::of(walk.sink->error)
                                                  : reasonOf(out, QStringLiteral("The zip couldn't be written.")));
            }
            // Fewer or more bytes than the listing saw: the file changed under us.
            if (total != declared)
                return failEntry(changed(folder));
        }
        if (archive_write_finish_entry(out) < ARCHIVE_WARN || sinkFailed()) {
            *error = sinkFailed() ? PlainReason::of(walk.sink->error)
                                  : reasonOf(out, QStringLiteral("The zip couldn't be written."));
            return false;
        }
    }
    return true;
}

// --- reading ---------------------------------------------------------------
// An entry's name as a list of plain segments ("a/./b/" gives a, b), or an
// explanation of why it may not be unpacked.
struct Segments {
    QStringList parts;
    QString refusal;
};

Segments segmentsOf(const QString& name)
{
    Segments result;
    if (name.startsWith(u'/')) {
        result.refusal = QStringLiteral("This zip has an entry with an absolute path (%1), so nothing was unpacked.")
                             .arg(quoted(name));
        return result;
    }
    for (const QString& segment : name.split(u'/', Qt::SkipEmptyParts)) {
        if (segment == QStringLiteral("."))
            continue;
        if (segment == QStringLiteral("..")) {
            result.refusal =
                QStringLiteral("This zip has an entry that points outside its folder (%1), so nothing was unpacked.")
                    .arg(quoted(name));
            return result;
        }
        result.parts << segment;
    }
    return result;
}

QString utf8Name(const char* utf8, const char* raw)
{
    if (utf8)
        return QString::fromUtf8(utf8);
    return raw ? QFile::decodeName(QByteArray(raw)) : QString();
}

// Why a link keeps the zip from being unpacked, in words that say what the link is.
QString linkRefusal(ExtractPlaces::LinkFault fault, const QString& name)
{
    switch (fault) {
    case ExtractPlaces::LinkFault::loop:
        return QStringLiteral("This zip has links that lead round in a loop (%1), so nothing was unpacked.")
            .arg(quoted(name));
    case ExtractPlaces::LinkFault::empty:
        return QStringLiteral("This zip has a link that leads nowhere (%1), so nothing was unpacked.").arg(quoted(name));
    case ExtractPlaces::LinkFault::outside:
        break;
    }
    return QStringLiteral("This zip has a link that points outside its folder (%1), so nothing was unpacked.")
        .arg(quoted(name));
}

// The entry's times as the zip gives them; one it lacks is left as it falls.
FolderWriter::Times timesOf(struct archive_entry* entry)
{
    FolderWriter::Times times;
    if (archive_entry_atime_is_set(entry))
        times.accessed = {true, archive_entry_atime(entry), archive_entry_atime_nsec(entry)};
    if (archive_entry_mtime_is_set(entry))
        times.modified = {true, archive_entry_mtime(entry), archive_entry_mtime_nsec(entry)};
    return times;
}

bool isMacResourceFork(const QStringList& parts) { return !parts.isEmpty() && parts.first() == QStringLiteral("__MACOSX"); }

} // namespace

bool Archive::zip(const QList<Item>& items, const QString& archivePath, QString* error, const Stop& stop)
{
    QString ignored;
    if (!error)
        error = &ignored;
    const QByteArray native = QFile::encodeName(archivePath);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        *error = PlainReason::of(errno);
        return false;
    }
    bool ok = zipInto(items, fd, error, stop);
    // A full disk can show only when the bytes reach it.
    if (ok && ::fsync(fd) != 0 && errno != EINVAL) {
        *error = PlainReason::of(errno);
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        *error = PlainReason::of(errno);
        ok = false;
    }
    if (!ok)
        ::unlink(native.constData());
    return ok;
}

bool Archive::zipInto(const QList<Item>& items, int fd, QString* error, const Stop& stop)
{
    QString ignored;
    if (!error)
        error = &ignored;
    const Utf8Names utf8;
    struct stat own {};
    if (::fstat(fd, &own) != 0) {
        *error = PlainReason::of(errno);
        return false;
    }

    Sink sink{fd, 0};
    WriteHandle out;
    archive_write_set_format_zip(out.a);
    // Names go in as UTF-8 and are marked so, whatever the locale.
    archive_write_set_format_option(out.a, "zip", "hdrcharset", "UTF-8");
    archive_write_set_bytes_in_last_block(out.a, 1);
    if (archive_write_open(out.a, &sink, nullptr, &Sink::write, nullptr) != ARCHIVE_OK) {
        *error = reasonOf(out.a, QStringLiteral("The zip couldn't be written."));
        return false;
    }
    const Walk walk{out.a, &sink, stop, own.st_dev, own.st_ino, error};
    for (const Item& item : items) {
        if (!addTree(walk, item))
            return false;
    }
    if (archive_write_close(out.a) != ARCHIVE_OK || sink.error) {
        *error = sink.error ? PlainReason::of(sink.error) : reasonOf(out.a, QStringLiteral("The zip couldn't be written."));
        return false;
    }
    return true;
}

bool Archive::unzip(const QString& archivePath, const QString& folder, QString* error, const Limits& limits,
                    const Stop& stop, WrittenTree* written)
{
    QString ignored;
    if (!error)
        error = &ignored;
    const Utf8Names utf8;

    ReadHandle in;
    archive_read_support_format_zip(in.a);
    if (archive_read_open_filename(in.a, QFile::encodeName(archivePath).constData(), kZipReadBlock) != ARCHIVE_OK) {
        *error = reasonOf(in.a, kNotAZip);
        return false;
    }
    // Everything is written relative to the folder's descriptor: no link on
    // the way to a place is followed and nothing is replaced, whatever the
    // places worked out below (which never hold ".." nor lead through a link
    // the zip makes). The bench's 1,012 members on one core, whole process:
    // 1,200 openat and 2,200 fstatat (most of these libarchive's look at
    // /etc/localtime for each time it converts, as in bsdtar), where
    // libarchive's disk writer, given whole paths, made 6,200 and 9,300
    // (bsdtar: 4,100 and 5,100).
    //
    // Threads pay only with cores for them: on one core their hand-overs
    // are all cost. Pinned to one core with every other core busy
    // (bench/peers_bench --modes busy, unzip row, medians of 5, load 15 to
    // 22), the job's processor time went from 0.48 to 0.36 s warm and from
    // 0.53 to 0.39 s first, bsdtar's whole process taking 0.50 s in the same
    // runs; its wall time from 0.92 to 0.66 of bsdtar's warm. The memory it
    // adds went from 10.9 to 6.2 MiB (bsdtar's whole peak: 6.0 MiB).
    const bool twoCores = QThread::idealThreadCount() >= 2;
    DiskPipe disk(QFile::encodeName(folder), twoCores);
    if (const QString failure = disk.settle(); !failure.isEmpty()) {
        *error = QStringLiteral("The folder for the zip's contents couldn't be made.");
        return false;
    }
    // Every other entry is inflated ahead on a second core.
    std::optional<InflateAhead> ahead;
    if (twoCores)
        ahead.emplace(QFile::encodeName(archivePath), [&disk] { return disk.spareBuffer(); });

    const QLocale english(QLocale::English, QLocale::UnitedStates);
    qint64 entries = 0;
    qint64 bytes = 0;
    ExtractPlaces places;
    const auto tooBig = [&] {
        *error = QStringLiteral("This zip would unpack to more than %1 bytes, so nothing was unpacked.")
                     .arg(english.toString(limits.maxBytes));
        return false;
    };
    const auto badLink = [&](ExtractPlaces::LinkFault fault, const QString& name) {
        *error = linkRefusal(fault, name);
        return false;
    };
    // The disk writer's failure (it has ended the entry it was writing).
    const auto diskFailed = [&] {
        *error = disk.settle();
        return false;
    };

    for (;;) {
        if (stop && stop()) {
            *error = stoppedMessage;
            return false;
        }
        struct archive_entry* entry = nullptr;
        const int status = archive_read_next_header(in.a, &entry);
        if (status == ARCHIVE_EOF)
            break;
        if (status < ARCHIVE_WARN) {
            *error = reasonOf(in.a, entries == 0 ? kNotAZip : kDamaged);
            return false;
        }
        if (++entries > limits.maxEntries) {
            *error = QStringLiteral("This zip holds more than %1 entries, so nothing was unpacked.")
                         .arg(english.toString(limits.maxEntries));
            return false;
        }
        if (archive_entry_is_encrypted(entry)) {
            *error = kPassword;
            return false;
        }

        const QString name = utf8Name(archive_entry_pathname_utf8(entry), archive_entry_pathname(entry));
        const Segments segments = segmentsOf(name);
        if (!segments.refusal.isEmpty()) {
            *error = segments.refusal;
            return false;
        }
        // Mac resource forks kept aside by the archiver mean nothing here.
        if (segments.parts.isEmpty() || isMacResourceFork(segments.parts))
            continue;

        const mode_t type = archive_entry_filetype(entry);
        const char* hardlink = archive_entry_hardlink(entry);
        // Asked before the entry is given its place here, while it still
        // carries the name the zip gives it.
        const bool inflatedAhead = type == AE_IFREG && !hardlink && ahead && ahead->begin(entries - 1, entry);
        DiskPipe::Entry made;
        made.mode = archive_entry_perm(entry);
        made.times = timesOf(entry);
        if (hardlink) {
            const QString linked = utf8Name(archive_entry_hardlink_utf8(entry), hardlink);
            const Segments target = segmentsOf(linked);
            const std::optional<QStringList> targetPlace =
                target.refusal.isEmpty() ? places.placeOfFile(target.parts) : std::nullopt;
            if (!targetPlace || targetPlace->isEmpty())
                return badLink(ExtractPlaces::LinkFault::outside, name);
            made.kind = DiskPipe::Entry::hardLink;
            made.existing = *targetPlace;
            made.place = places.place(segments.parts, false);
        } else if (type == AE_IFLNK) {
            const QString target = utf8Name(archive_entry_symlink_utf8(entry), archive_entry_symlink(entry));
            made.kind = DiskPipe::Entry::link;
            made.place = places.place(segments.parts, false);
            if (const auto fault = places.addLink(made.place, target))
                return badLink(*fault, name);
            made.linkTarget = QFile::encodeName(target);
        } else if (type == AE_IFREG || type == AE_IFDIR) {
            made.kind = type == AE_IFDIR ? DiskPipe::Entry::folder : DiskPipe::Entry::file;
            made.place = places.place(segments.parts, type == AE_IFDIR);
        } else {
            *error = QStringLiteral("This zip has an entry that isn't a file or a folder (%1), so nothing was unpacked.")
                         .arg(quoted(name));
            return false;
        }

        const qint64 declared = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
        if (declared > limits.maxBytes - bytes)
            return tooBig();

        const bool isFile = made.kind == DiskPipe::Entry::file;
        if (!disk.header(std::move(made)))
            return diskFailed();
        // A member that unpacks to another size than its header says is a
        // damaged zip, and is called so before a byte past that size reaches
        // the disk.
        const bool sized = archive_entry_size_is_set(entry);
        qint64 unpacked = 0;
        const auto damaged = [&] {
            disk.finishEntry();
            *error = kDamaged;
            return false;
        };
        const auto fits = [&](la_int64_t offset, size_t size) {
            unpacked = std::max<qint64>(unpacked, offset + static_cast<qint64>(size));
            return !sized || unpacked <= declared;
        };
        if (type == AE_IFREG && !hardlink) {
            for (;;) {
                if (stop && stop()) {
                    disk.finishEntry();
                    *error = stoppedMessage;
                    return false;
                }
                if (inflatedAhead) {
                    InflateAhead::Piece piece = ahead->next();
                    if (piece.kind == InflateAhead::Piece::end)
                        break;
                    if (piece.kind == InflateAhead::Piece::failed) {
                        disk.finishEntry();
                        *error = reasonOfError(piece.error, kDamaged);
                        return false;
                    }
                    bytes += static_cast<qint64>(piece.bytes.size());
                    if (bytes > limits.maxBytes) {
                        disk.finishEntry();
                        return tooBig();
                    }
                    if (!fits(piece.offset, piece.bytes.size()))
                        return damaged();
                    if (!disk.data(std::move(piece.bytes), piece.offset))
                        return diskFailed();
                    continue;
                }
                const void* block = nullptr;
                size_t size = 0;
                la_int64_t offset = 0;
                const int read = archive_read_data_block(in.a, &block, &size, &offset);
                if (read == ARCHIVE_EOF)
                    break;
                if (read != ARCHIVE_OK) {
                    disk.finishEntry();
                    *error = reasonOf(in.a, kDamaged);
                    return false;
                }
                // The declared size can lie; what counts is what comes out.
                bytes += static_cast<qint64>(size);
                if (bytes > limits.maxBytes) {
                    disk.finishEntry();
                    return tooBig();
                }
                if (!fits(offset, size))
                    return damaged();
                if (!disk.data(block, size, offset))
                    return diskFailed();
            }
            if (sized && unpacked != declared)
                return damaged();
        }
        if (isFile && !disk.finishEntry())
            return diskFailed();
    }
    if (const QString failure = disk.settle(); !failure.isEmpty()) {
        *error = failure;
        return false;
    }
    // A link made late can change where an earlier one leads.
    if (const auto fault = places.linkFault())
        return badLink(fault->first, fault->second.join(u'/'));
    if (const QString failure = disk.close(); !failure.isEmpty()) {
        *error = failure;
        return false;
    }
    if (written)
        *written = disk.written();
    return true;
}

} // namespace Platform
