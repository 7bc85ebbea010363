#pragma once

// Small helpers the shelf's tests share: writing and reading files, and
// reading or forging zips with libarchive directly.

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include "TestSupport/QtPrinting.h"

#include <archive.h>
#include <archive_entry.h>

#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>

namespace TestFiles {

inline bool write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write(bytes) == bytes.size();
}

inline QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool exists(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// Bytes that no compressor can shrink, the same on every run.
inline QByteArray noise(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = 2463534242u;
    for (qsizetype i = 0; i < size; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        bytes[i] = static_cast<char>(state & 0xff);
    }
    return bytes;
}

inline QStringList entriesOf(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// Every path below a folder (folders end in "/"), in name order.
inline QStringList treeOf(const QString& folder)
{
    QStringList paths;
    QDirIterator walk(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        const QFileInfo info(path);
        paths << QDir(folder).relativeFilePath(path) + (info.isDir() && !info.isSymLink() ? QStringLiteral("/") : QString());
    }
    paths.sort();
    return paths;
}

// Every entry name in a zip, in archive order, as stored.
inline QStringList zipEntries(const QString& zip)
{
    QStringList names;
    // Read UTF-8 names whatever the process's locale, on this thread only.
    const locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    const locale_t previous = ::uselocale(utf8);
    struct archive* in = archive_read_new();
    archive_read_support_format_zip(in);
    if (archive_read_open_filename(in, QFile::encodeName(zip).constData(), 10240) == ARCHIVE_OK) {
        struct archive_entry* entry = nullptr;
        while (archive_read_next_header(in, &entry) == ARCHIVE_OK) {
            const char* utf8 = archive_entry_pathname_utf8(entry);
            names << (utf8 ? QString::fromUtf8(utf8) : QString::fromLocal8Bit(archive_entry_pathname(entry)));
            archive_read_data_skip(in);
        }
    }
    archive_read_free(in);
    ::uselocale(previous);
    ::freelocale(utf8);
    return names;
}

// One entry of a forged zip.
struct ForgedEntry {
    QString name;
    QByteArray data;           // a file's bytes
    QString symlink = {};      // when set, the entry is a link to this
    bool folder = false;
    qint64 declaredSize = -1;  // -1: the data's own size
    mode_t perm = 0;           // its permission bits; 0: the usual for its kind
};

// Writes a zip exactly as told, hostile names included; with a passphrase
// every entry is encrypted with it.
inline bool forgeZip(const QString& path, const QList<ForgedEntry>& entries, const char* passphrase = nullptr)
{
    struct archive* out = archive_write_new();
    archive_write_set_format_zip(out);
    archive_write_set_format_option(out, "zip", "hdrcharset", "UTF-8");
    if (passphrase && (archive_write_set_format_option(out, "zip", "encryption", "zipcrypt") != ARCHIVE_OK
                       || archive_write_set_passphrase(out, passphrase) != ARCHIVE_OK)) {
        archive_write_free(out);
        return false;
    }
    bool ok = archive_write_open_filename(out, QFile::encodeName(path).constData()) == ARCHIVE_OK;
    for (const ForgedEntry& forged : entries) {
        if (!ok)
            break;
        struct archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname_utf8(entry, forged.name.toUtf8().constData());
        archive_entry_set_mtime(entry, 1700000000, 0);
        if (!forged.symlink.isEmpty()) {
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_perm(entry, 0777);
            archive_entry_set_symlink_utf8(entry, forged.symlink.toUtf8().constData());
        } else if (forged.folder) {
            archive_entry_set_filetype(entry, AE_IFDIR);
            archive_entry_set_perm(entry, forged.perm != 0 ? forged.perm : 0755);
        } else {
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_perm(entry, forged.perm != 0 ? forged.perm : 0644);
            archive_entry_set_size(entry, forged.declaredSize >= 0 ? forged.declaredSize : forged.data.size());
        }
        ok = archive_write_header(out, entry) == ARCHIVE_OK;
        if (ok && !forged.data.isEmpty())
            ok = archive_write_data(out, forged.data.constData(), static_cast<size_t>(forged.data.size()))
                 == forged.data.size();
        archive_entry_free(entry);
    }
    ok = archive_write_close(out) == ARCHIVE_OK && ok;
    archive_write_free(out);
    return ok;
}

} // namespace TestFiles
