#pragma once

#include "Platform/Pdf/Qpdf.h"

#include <QByteArray>
#include <QTemporaryFile>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace Leafrin {

// Bytes set aside on disk while a document is rebuilt, so that the new
// pictures of a long document are not all held in memory at once: each piece
// is added to one temporary file (removed with this) and read back when the
// document is written. Where no temporary file can be made, the pieces are
// held in memory instead. Safe from any thread.
class SpillFile {
public:
    struct Piece {
        qint64 offset = 0;
        qint64 size = 0;
    };

    SpillFile();
    SpillFile(const SpillFile&) = delete;
    SpillFile& operator=(const SpillFile&) = delete;

    // None when the bytes could not be set aside.
    std::optional<Piece> add(const QByteArray& bytes);
    std::optional<QByteArray> read(Piece piece) const;

    // Puts the piece in as the stream's new data, read from here only when
    // the document is written; the file lives as long as the stream needs it.
    static void replaceStreamData(const std::shared_ptr<SpillFile>& spill, Piece piece, QPDFObjectHandle stream,
                                  QPDFObjectHandle filter);

private:
    mutable std::mutex m_lock;
    QTemporaryFile m_file;
    bool m_onDisk = false;
    qint64 m_end = 0;
    std::vector<QByteArray> m_held;  // where there is no file: piece n at offset n
};

} // namespace Leafrin
