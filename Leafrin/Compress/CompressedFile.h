#pragma once

#include <QTemporaryFile>

#include <memory>

namespace Leafrin {

// What one compression made, kept on disk rather than in memory: the new
// PDF in a temporary file of its own (removed when the last copy of this
// goes), or, when nothing smaller came of it, the input itself.
struct CompressedFile {
    std::shared_ptr<QTemporaryFile> file;  // null when the input is kept
    qint64 bytes = 0;                      // of the new file, or of the input
    qint64 originalBytes = 0;
    bool shrunk = false;
    // Given up as sure to come out over the size asked for: no file, and
    // `bytes` is what it would surely have held at least.
    bool over = false;
};

} // namespace Leafrin
