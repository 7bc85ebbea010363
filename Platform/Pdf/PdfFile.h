#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace Platform {

class PartialFile;

// Writing finished PDF bytes so that no reader ever sees half a file and
// nothing already on disk is replaced: the bytes go to a hidden temporary
// file in the target folder first and reach their name by one rename.
struct PdfFile {
    // Writes the bytes to a new hidden file in the folder, flushes them to
    // disk and hands its path to place, which gives it its name (a rename).
    // The hidden file is noted in the journal of partial files until then, so
    // a kill in between leaves nothing behind for good. Answers place's
    // answer; false, with nothing left behind, when the bytes could not be
    // written or place refused. error (when given) gets the error of the
    // step that failed in writing, or 0 when place refused.
    static bool writeThenPlace(const QByteArray& bytes, const QString& folder,
                               const std::function<bool(const QString& temporary)>& place, int* error = nullptr);

    // The same for a finished file: its bytes are copied over as they are
    // read, never held whole in memory.
    static bool copyThenPlace(const QString& source, const QString& folder,
                              const std::function<bool(const QString& temporary)>& place, int* error = nullptr);

    // A new, empty hidden file in the folder, noted in the journal of partial
    // files, for a writer that fills it where it lies and then gives it its
    // name by one rename; removed when the partial goes, unless renamed.
    // None when the folder refuses, with its error in `error`.
    static std::unique_ptr<PartialFile> claimHidden(const QString& folder, int* error = nullptr);

    // Writes the bytes to exactly this path. Fails, leaving nothing behind,
    // when the folder cannot be written or something is already at the path;
    // error (when given) gets the error of the step that failed.
    static bool writeNew(const QByteArray& bytes, const QString& path, int* error = nullptr);
};

} // namespace Platform
