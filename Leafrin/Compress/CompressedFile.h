#pragma once

#include "Leafrin/Compress/CandidateFile.h"

#include <memory>

namespace Leafrin {

// What one compression made, kept in a file rather than in memory: the new
// PDF in a candidate file of its own (removed when the last copy of this
// goes, unless it was given its name), or, when nothing smaller came of it,
// the input itself.
struct CompressedFile {
    std::shared_ptr<CandidateFile> file;  // null when the input is kept
    qint64 bytes = 0;                     // of the new file, or of the input
    qint64 originalBytes = 0;
    bool shrunk = false;
    // Given up as sure to come out over the size asked for: no file, and
    // `bytes` is what it would surely have held at least.
    bool over = false;
    // The system's error when the new document could not be written (the
    // disk full, the folder read-only); nothing else here counts then.
    int writeError = 0;
};

} // namespace Leafrin
