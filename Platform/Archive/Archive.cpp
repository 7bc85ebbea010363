#include "Platform/Archive/Archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <clocale>
#include <locale.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {
namespace {

constexpr size_t kBlock = 64 * 1024;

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
struct DiskWriteHandle {
    struct archive* a = archive_write_disk_new();
    ~DiskWriteHandle() { archive_write_free(a); }
};
struct EntryHandle {
    struct archive_entry* e = archive_entry_new();
    ~EntryHandle() { archive_entry_free(e); }
};

// libarchive converts names through the locale's character set, and in the
// "C" locale it cannot read a UTF-8 name at all. Qt names files in UTF-8
// whatever the locale, so archive work runs with UTF-8 names on this thread
// only; nothing process-wide changes.
class Utf8Names {
public:
    Utf8Names()
        : m_utf8(::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr))),
          m_previous(m_utf8 ? ::uselocale(m_utf8) : static_cast<locale_t>(nullptr))
    {
    }
    ~Utf8Names()
    {
        if (m_utf8) {
            ::uselocale(m_previous);
            ::freelocale(m_utf8);
        }
    }
    Utf8Names(const Utf8Names&) = delete;
    Utf8Names& operator=(const Utf8Names&) = delete;

private:
    locale_t m_utf8;
    locale_t m_previous;
};

QString messageOf(struct archive* a)
{
    const char* text = archive_error_string(a);
    const QString message = text ? QString::fromUtf8(text).trimmed() : QString();
    return message.isEmpty() ? QStringLiteral("That couldn't be done.") : message;
}

QString quoted(const QString& name) { return QStringLiteral("“%1”").arg(name); }

// --- writing ---------------------------------------------------------------

bool addTree(struct archive* out, const Archive::Item& item, QString* error)
{
    DiskReadHandle disk;
    archive_read_disk_set_symlink_physical(disk.a);
    archive_read_disk_set_behavior(disk.a, ARCHIVE_READDISK_NO_XATTR | ARCHIVE_READDISK_NO_ACL
                                              | ARCHIVE_READDISK_NO_FFLAGS | ARCHIVE_READDISK_NO_SPARSE);
    QString rootPath = item.path;
    while (rootPath.size() > 1 && rootPath.endsWith(u'/'))
        rootPath.chop(1);
    const QByteArray root = QFile::encodeName(rootPath);
    if (archive_read_disk_open(disk.a, root.constData()) != ARCHIVE_OK) {
        *error = messageOf(disk.a);
        return false;
    }

    std::unique_ptr<char[]> buffer(new char[kBlock]);
    for (;;) {
        EntryHandle entry;
        const int status = archive_read_next_header2(disk.a, entry.e);
        if (status == ARCHIVE_EOF)
            break;
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
            *error = messageOf(disk.a);
            return false;
        }
        archive_read_disk_descend(disk.a);

        const mode_t type = archive_entry_filetype(entry.e);
        if (type != AE_IFREG && type != AE_IFDIR && type != AE_IFLNK)
            continue;  // sockets, pipes and devices have no place in a zip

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

        if (archive_write_header(out, entry.e) < ARCHIVE_WARN) {
            *error = messageOf(out);
            return false;
        }
        if (type == AE_IFREG && archive_entry_size(entry.e) > 0) {
            for (;;) {
                const la_ssize_t read = archive_read_data(disk.a, buffer.get(), kBlock);
                if (read < 0) {
                    *error = messageOf(disk.a);
                    return false;
                }
                if (read == 0)
                    break;
                if (archive_write_data(out, buffer.get(), static_cast<size_t>(read)) < 0) {
                    *error = messageOf(out);
                    return false;
                }
            }
        }
        if (archive_write_finish_entry(out) < ARCHIVE_WARN) {
            *error = messageOf(out);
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

// Whether a link stored at `where` (segments below the target folder) and
// pointing at `target` stays inside the target folder.
bool linkStaysInside(const QStringList& where, const QString& target)
{
    if (target.isEmpty() || target.startsWith(u'/'))
        return false;
    QStringList path = where;
    path.removeLast();  // the link's own folder is where a relative target starts
    for (const QString& segment : target.split(u'/', Qt::SkipEmptyParts)) {
        if (segment == QStringLiteral("."))
            continue;
        if (segment == QStringLiteral("..")) {
            if (path.isEmpty())
                return false;
            path.removeLast();
            continue;
        }
        path << segment;
    }
    return true;
}

QString utf8Name(const char* utf8, const char* raw)
{
    if (utf8)
        return QString::fromUtf8(utf8);
    return raw ? QFile::decodeName(QByteArray(raw)) : QString();
}

bool isMacResourceFork(const QStringList& parts) { return !parts.isEmpty() && parts.first() == QStringLiteral("__MACOSX"); }

} // namespace

bool Archive::zip(const QList<Item>& items, const QString& archivePath, QString* error)
{
    QString ignored;
    if (!error)
        error = &ignored;
    const Utf8Names utf8;
    const QByteArray native = QFile::encodeName(archivePath);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        *error = QStringLiteral("The zip couldn't be written: %1.").arg(qt_error_string(errno));
        return false;
    }

    bool ok = true;
    {
        WriteHandle out;
        archive_write_set_format_zip(out.a);
        // Names go in as UTF-8 and are marked so, whatever the locale.
        archive_write_set_format_option(out.a, "zip", "hdrcharset", "UTF-8");
        if (archive_write_open_fd(out.a, fd) != ARCHIVE_OK) {
            *error = messageOf(out.a);
            ok = false;
        }
        for (qsizetype i = 0; ok && i < items.size(); ++i)
            ok = addTree(out.a, items[i], error);
        if (ok && archive_write_close(out.a) != ARCHIVE_OK) {
            *error = messageOf(out.a);
            ok = false;
        }
    }
    if (::close(fd) != 0 && ok) {
        *error = QStringLiteral("The zip couldn't be written: %1.").arg(qt_error_string(errno));
        ok = false;
    }
    if (!ok)
        ::unlink(native.constData());
    return ok;
}

bool Archive::unzip(const QString& archivePath, const QString& folder, QString* error, const Limits& limits)
{
    QString ignored;
    if (!error)
        error = &ignored;
    const Utf8Names utf8;

    // Links are refused in the prefix by the secure-links check, so the
    // target folder is named by its canonical path.
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty()) {
        *error = QStringLiteral("The folder for the zip's contents couldn't be made.");
        return false;
    }

    ReadHandle in;
    archive_read_support_format_zip(in.a);
    if (archive_read_open_filename(in.a, QFile::encodeName(archivePath).constData(), kBlock) != ARCHIVE_OK) {
        *error = messageOf(in.a);
        return false;
    }
    DiskWriteHandle disk;
    archive_write_disk_set_options(disk.a, ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_SYMLINKS
                                               | ARCHIVE_EXTRACT_SECURE_NODOTDOT);

    const QLocale english(QLocale::English, QLocale::UnitedStates);
    qint64 entries = 0;
    qint64 bytes = 0;
    const auto tooBig = [&] {
        *error = QStringLiteral("This zip would unpack to more than %1 bytes, so nothing was unpacked.")
                     .arg(english.toString(limits.maxBytes));
        return false;
    };

    for (;;) {
        struct archive_entry* entry = nullptr;
        const int status = archive_read_next_header(in.a, &entry);
        if (status == ARCHIVE_EOF)
            break;
        if (status < ARCHIVE_WARN) {
            *error = messageOf(in.a);
            return false;
        }
        if (++entries > limits.maxEntries) {
            *error = QStringLiteral("This zip holds more than %1 entries, so nothing was unpacked.")
                         .arg(english.toString(limits.maxEntries));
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
        if (hardlink) {
            const QString linked = utf8Name(archive_entry_hardlink_utf8(entry), hardlink);
            const Segments target = segmentsOf(linked);
            if (!target.refusal.isEmpty() || target.parts.isEmpty()) {
                *error = QStringLiteral("This zip has a link that points outside its folder (%1), so nothing was "
                                        "unpacked.")
                             .arg(quoted(name));
                return false;
            }
            archive_entry_copy_hardlink(entry,
                                        QFile::encodeName(root + u'/' + target.parts.join(u'/')).constData());
        } else if (type == AE_IFLNK) {
            const QString target = utf8Name(archive_entry_symlink_utf8(entry), archive_entry_symlink(entry));
            if (!linkStaysInside(segments.parts, target)) {
                *error = QStringLiteral("This zip has a link that points outside its folder (%1), so nothing was "
                                        "unpacked.")
                             .arg(quoted(name));
                return false;
            }
            archive_entry_copy_symlink(entry, QFile::encodeName(target).constData());
        } else if (type != AE_IFREG && type != AE_IFDIR) {
            *error = QStringLiteral("This zip has an entry that isn't a file or a folder (%1), so nothing was unpacked.")
                         .arg(quoted(name));
            return false;
        }

        const qint64 declared = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
        if (declared > limits.maxBytes - bytes)
            return tooBig();

        archive_entry_copy_pathname(entry, QFile::encodeName(root + u'/' + segments.parts.join(u'/')).constData());
        if (archive_write_header(disk.a, entry) < ARCHIVE_WARN) {
            *error = messageOf(disk.a);
            return false;
        }
        if (type == AE_IFREG && !hardlink) {
            for (;;) {
                const void* block = nullptr;
                size_t size = 0;
                la_int64_t offset = 0;
                const int read = archive_read_data_block(in.a, &block, &size, &offset);
                if (read == ARCHIVE_EOF)
                    break;
                if (read < ARCHIVE_WARN) {
                    *error = messageOf(in.a);
                    return false;
                }
                // The declared size can lie; what counts is what comes out.
                bytes += static_cast<qint64>(size);
                if (bytes > limits.maxBytes)
                    return tooBig();
                if (archive_write_data_block(disk.a, block, size, offset) < ARCHIVE_WARN) {
                    *error = messageOf(disk.a);
                    return false;
                }
            }
        }
        if (archive_write_finish_entry(disk.a) < ARCHIVE_WARN) {
            *error = messageOf(disk.a);
            return false;
        }
    }
    if (archive_write_close(disk.a) != ARCHIVE_OK) {
        *error = messageOf(disk.a);
        return false;
    }
    return true;
}

} // namespace Platform
