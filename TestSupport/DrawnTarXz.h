#pragma once

// A .tar.xz (or .tar.bz2) a test writes itself with libarchive, as archive
// managers' users keep them: files in order, one of them perhaps a long text
// of letters made up on the way, or a blank disk image, which takes the
// extractor seconds to decode when it reads past it to the members after.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QRandomGenerator>
#include <QString>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cstring>

namespace TestSupport {

struct TarMember {
    QString name;
    QByteArray data;
    // When more than 0: that many letters, spaces and line ends, the same
    // for the same name, in place of `data`.
    qint64 letters = 0;
    // When more than 0: that many zero bytes, a blank disk image, in place
    // of `data`. bzip2 packs a gigabyte of them into some 50 KB, which an
    // extractor reads whole long before it has decoded them.
    qint64 zeros = 0;
};

// How the tar is compressed.
enum class TarPacking { xz, bzip2 };

namespace TarXzParts {

// The bytes as one .xz stream of their own (xz level 0), or one bzip2
// stream; empty when it failed.
inline QByteArray packedStream(const QByteArray& plain, TarPacking packing)
{
    struct archive* out = archive_write_new();
    archive_write_set_format_raw(out);
    if (packing == TarPacking::xz) {
        archive_write_add_filter_xz(out);
        archive_write_set_filter_option(out, "xz", "compression-level", "0");
    } else {
        archive_write_add_filter_bzip2(out);
    }
    archive_write_set_bytes_in_last_block(out, 1);
    QByteArray compressed(plain.size() + plain.size() / 2 + (64 << 10), Qt::Uninitialized);
    size_t used = 0;
    bool ok = archive_write_open_memory(out, compressed.data(), size_t(compressed.size()), &used) == ARCHIVE_OK;
    struct archive_entry* entry = archive_entry_new();
    archive_entry_set_filetype(entry, AE_IFREG);
    ok = ok && archive_write_header(out, entry) == ARCHIVE_OK &&
         (plain.isEmpty() || archive_write_data(out, plain.constData(), size_t(plain.size())) == plain.size());
    archive_entry_free(entry);
    ok = archive_write_close(out) == ARCHIVE_OK && ok;
    archive_write_free(out);
    compressed.resize(ok ? qsizetype(used) : 0);
    return compressed;
}

// The tar as libarchive writes it, compressed on the way: each run of bytes
// as a stream of its own (xz and bzip2 readers read streams one after
// another as one), and a long member's block, which repeats, compressed once
// and written each time it comes.
struct Output {
    QFile file;
    QByteArray plain;   // tar bytes not compressed yet
    QByteArray block;   // the block a long member repeats, and its stream
    QByteArray blockPacked;
    TarPacking packing = TarPacking::xz;
    qint64 written = 0;  // tar bytes so far
    bool failed = false;

    bool flush()
    {
        if (!plain.isEmpty()) {
            const QByteArray stream = packedStream(plain, packing);
            failed = failed || stream.isEmpty() || file.write(stream) != stream.size();
            plain.clear();
        }
        return !failed;
    }
    static la_ssize_t write(struct archive*, void* self, const void* buffer, size_t length)
    {
        Output& out = *static_cast<Output*>(self);
        out.written += qint64(length);
        if (!out.block.isEmpty() && length == size_t(out.block.size()) &&
            std::memcmp(buffer, out.block.constData(), length) == 0) {
            if (out.blockPacked.isEmpty())
                out.blockPacked = packedStream(out.block, out.packing);
            out.failed = out.failed || !out.flush() || out.blockPacked.isEmpty() ||
                         out.file.write(out.blockPacked) != out.blockPacked.size();
        } else {
            out.plain.append(static_cast<const char*>(buffer), qsizetype(length));
        }
        return out.failed ? -1 : la_ssize_t(length);
    }
};

} // namespace TarXzParts

// Writes a new .tar.xz of the members, in their order; true when all went
// in. An .xz file may hold several streams one after another, read as one
// (xz's own format): the long member's letters repeat a block of 1 MiB,
// compressed once and written as often as it repeats, so the archive costs
// its writer one block's work (120 MiB compressed whole took 55 s of
// processor time) and the extractor the whole member's.
inline bool writeTar(const QString& path, const QList<TarMember>& members, TarPacking packing)
{
    TarXzParts::Output output;
    output.packing = packing;
    output.file.setFileName(path);
    if (!output.file.open(QIODevice::WriteOnly))
        return false;
    struct archive* out = archive_write_new();
    archive_write_set_format_pax_restricted(out);
    // Every write reaches the output as it is made, a block of the long member whole.
    archive_write_set_bytes_per_block(out, 0);
    bool ok = archive_write_open2(out, &output, nullptr, &TarXzParts::Output::write, nullptr, nullptr) == ARCHIVE_OK;
    for (const TarMember& member : members) {
        if (!ok)
            break;
        struct archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, member.name.toUtf8().constData());
        archive_entry_set_mtime(entry, 1700000000, 0);
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        const qint64 made = member.letters > 0 ? member.letters : member.zeros;
        archive_entry_set_size(entry, made > 0 ? made : member.data.size());
        ok = archive_write_header(out, entry) == ARCHIVE_OK;
        if (ok && made > 0) {
            static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz     \n";
            QRandomGenerator random(quint32(qHash(member.name)));
            QByteArray block(1 << 20, '\0');
            if (member.letters > 0) {
                for (char& letter : block)
                    letter = kLetters[random.bounded(int(sizeof kLetters - 1))];
            }
            output.block = block;
            for (qint64 written = 0; ok && written < made; written += block.size()) {
                const qsizetype count = qsizetype(std::min<qint64>(block.size(), made - written));
                ok = archive_write_data(out, block.constData(), size_t(count)) == count;
            }
            output.block.clear();
        } else if (ok && !member.data.isEmpty()) {
            ok = archive_write_data(out, member.data.constData(), size_t(member.data.size())) == member.data.size();
        }
        archive_entry_free(entry);
    }
    ok = archive_write_close(out) == ARCHIVE_OK && ok;
    archive_write_free(out);
    // Padded to whole records of 10 KiB, as tar pads its own.
    constexpr qint64 record = 10240;
    output.plain.append(QByteArray(qsizetype((record - output.written % record) % record), '\0'));
    return output.flush() && output.file.flush() && ok;
}

inline bool writeTarXz(const QString& path, const QList<TarMember>& members)
{
    return writeTar(path, members, TarPacking::xz);
}

} // namespace TestSupport
