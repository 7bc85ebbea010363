#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace Platform {

// Writing finished PDF bytes so that no reader ever sees half a file and
// nothing already on disk is replaced: the bytes go to a hidden temporary
// file in the target folder first and reach their name by one rename.
struct PdfFile {
    // Writes the bytes to a new hidden file in the folder and flushes them to
    // disk. Gives its path, or none when it could not be written (nothing is
    // left behind then). The caller renames or removes it.
    static std::optional<QString> writeTemporary(const QByteArray& bytes, const QString& folder);

    // Writes the bytes to exactly this path. Fails, leaving nothing behind,
    // when the folder cannot be written or something is already at the path.
    static bool writeNew(const QByteArray& bytes, const QString& path);
};

} // namespace Platform
