#pragma once

#include "Inkwen/Export/ExportFormat.h"
#include "Inkwen/Picture/PictureSource.h"
#include "ToolKit/Export/PictureExporter.h"

namespace Inkwen {

// What leaves the editor: encoded pictures tagged 72 × unit dots per inch,
// the clipboard item, drag files, offered names, and whether a chosen file is
// the opened picture itself. No state; any thread.
struct Exporter : ToolKit::PictureExporter {
    static std::optional<QByteArray> data(const QImage& picture, ExportFormat format, double unit);
    // A PNG named after the name ("/" and ":" made "-") in a fresh folder of
    // its own under the given folder; none when it could not be written.
    static std::optional<QUrl> dragFile(const QImage& picture, const QString& name, const QString& folder, double unit);
    // The name as a single file name: "a/b: c" becomes "a-b- c".
    static QString fileNameOf(const QString& name);
    // "Inkwen-drags" in the program's private temporary folder.
    static QString dragFolder();
    static void clearDragFolder();
    // The source's name trimmed, or "Pasted picture", + " (marked up)".
    static QString offeredName(const PictureSource& source);
    // Whether writing to the target would write the opened file: the same
    // canonical path exactly, or (for a file that exists) the same device and
    // inode, so a hard link or symbolic link to it is that file too while a
    // name differing only in letter case is another file.
    static bool isOriginal(const QUrl& target, const PictureSource& source);
};

} // namespace Inkwen
