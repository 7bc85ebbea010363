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
// is added to one temporary file (with no name, gone with this) and read
// back when the document is written. Where no temporary file can be made, or
// it takes no more (the temporary folder full), the pieces are held in
// memory instead. Safe from any thread.
class SpillFile {
public:
    struct Piece {
        qint64 offset = 0;  // in the file, or the index of a piece held in memory
        qint64 size = 0;
        bool held = false;  // in memory
    };

    SpillFile();
    SpillFile(const SpillFile&) = delete;
    SpillFile& operator=(const SpillFile&) = delete;

    // None when the bytes could not be set aside.
    std::optional<Piece> add(const QByteArray& bytes);
    std::optional<QByteArray> read(Piece piece) const;
    // The system's error of the first piece that could not be read back; 0
    // while none failed.
    int readError() const;

    // Puts the piece in as the stream's new data, read from here only when
    // the document is written; the file lives as long as the stream needs it.
    static void replaceStreamData(const std::shared_ptr<SpillFile>& spill, Piece piece, QPDFObjectHandle stream,
                                  QPDFObjectHandle filter);

private:
    mutable std::mutex m_lock;
    QTemporaryFile m_file;
    bool m_onDisk = false;  // until a write fails
    qint64 m_end = 0;
    std::vector<QByteArray> m_held;  // pieces held in memory: piece n at offset n
    mutable int m_readError = 0;
};

} // namespace Leafrin
