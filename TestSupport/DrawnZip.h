#pragma once

// Zips a test draws itself with libarchive's writer: files and folders, each
// with the mode the test gives it.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <archive.h>
#include <archive_entry.h>

#include <sys/types.h>

namespace TestSupport {

struct ZipMember {
    QString name;  // a folder's ends with "/"
    QByteArray data;
    bool stored = false;  // else deflated
    bool folder = false;
    // Its permission bits; -1 for the usual ones (0755 a folder, 0644 a file).
    int mode = -1;
};

// Writes a new zip of the members, in their order; true when all went in.
inline bool writeZip(const QString& path, const QList<ZipMember>& members)
{
    struct archive* out = archive_write_new();
    archive_write_set_format_zip(out);
    bool ok = archive_write_open_filename(out, QFile::encodeName(path).constData()) == ARCHIVE_OK;
    for (const ZipMember& member : members) {
        if (!ok)
            break;
        struct archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, member.name.toUtf8().constData());
        archive_entry_set_mtime(entry, 1700000000, 0);
        archive_entry_set_filetype(entry, member.folder ? AE_IFDIR : AE_IFREG);
        archive_entry_set_perm(entry, member.mode >= 0 ? mode_t(member.mode) : member.folder ? 0755 : 0644);
        if (!member.folder)
            archive_entry_set_size(entry, member.data.size());
        if (member.stored)
            archive_write_zip_set_compression_store(out);
        else
            archive_write_zip_set_compression_deflate(out);
        ok = archive_write_header(out, entry) == ARCHIVE_OK;
        if (ok && !member.data.isEmpty())
            ok = archive_write_data(out, member.data.constData(), static_cast<size_t>(member.data.size()))
                 == member.data.size();
        archive_entry_free(entry);
    }
    ok = archive_write_close(out) == ARCHIVE_OK && ok;
    archive_write_free(out);
    return ok;
}

} // namespace TestSupport
