#pragma once

// A .tar.xz a test writes itself with libarchive's writer, as archive
// managers' users keep them: files in order, one of them perhaps a long text
// of letters made up on the way, which takes the extractor seconds to
// decode when it reads past it to the members after.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QRandomGenerator>
#include <QString>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>

namespace TestSupport {

struct TarMember {
    QString name;
    QByteArray data;
    // When more than 0: that many letters, spaces and line ends, the same
    // for the same name, in place of `data`.
    qint64 letters = 0;
};

// Writes a new .tar.xz of the members, in their order, compressed quickly
// (xz level 0 on two threads); true when all went in.
inline bool writeTarXz(const QString& path, const QList<TarMember>& members)
{
    struct archive* out = archive_write_new();
    archive_write_set_format_pax_restricted(out);
    archive_write_add_filter_xz(out);
    archive_write_set_filter_option(out, "xz", "compression-level", "0");
    archive_write_set_filter_option(out, "xz", "threads", "2");
    bool ok = archive_write_open_filename(out, QFile::encodeName(path).constData()) == ARCHIVE_OK;
    for (const TarMember& member : members) {
        if (!ok)
            break;
        struct archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, member.name.toUtf8().constData());
        archive_entry_set_mtime(entry, 1700000000, 0);
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_size(entry, member.letters > 0 ? member.letters : member.data.size());
        ok = archive_write_header(out, entry) == ARCHIVE_OK;
        if (ok && member.letters > 0) {
            static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz     \n";
            QRandomGenerator random(quint32(qHash(member.name)));
            QByteArray piece(1 << 20, Qt::Uninitialized);
            for (qint64 written = 0; ok && written < member.letters; written += piece.size()) {
                piece.resize(qsizetype(std::min<qint64>(piece.size(), member.letters - written)));
                for (char& letter : piece)
                    letter = kLetters[random.bounded(int(sizeof kLetters - 1))];
                ok = archive_write_data(out, piece.constData(), size_t(piece.size())) == piece.size();
            }
        } else if (ok && !member.data.isEmpty()) {
            ok = archive_write_data(out, member.data.constData(), size_t(member.data.size())) == member.data.size();
        }
        archive_entry_free(entry);
    }
    ok = archive_write_close(out) == ARCHIVE_OK && ok;
    archive_write_free(out);
    return ok;
}

} // namespace TestSupport
