#pragma once

#include "Kadrel/Export/ExportFormat.h"
#include "ToolKit/Export/PictureExporter.h"

namespace Platform {
class Clipboard;
}

namespace Kadrel {

// Turns a finished framed picture into what leaves the framer. Every output
// is tagged with the screenshot's resolution, 72 x unit dots per inch. No
// state; any thread.
struct Exporter : ToolKit::PictureExporter {
    static std::optional<QByteArray> data(const QImage& picture, ExportFormat format, double unit);
    // Replaces the clipboard's contents only once the item is made; true when
    // the clipboard then offers the PNG.
    static bool copy(const QImage& picture, Platform::Clipboard& clipboard, double unit);
    // A PNG named name + ".png" in a fresh folder of its own under the drag
    // folder (dragFolder() unless another is given); none when it could not
    // be written.
    static std::optional<QUrl> dragFile(const QImage& picture, const QString& name, double unit,
                                        const QString& folder = dragFolder());
    // Removes the drag folder with everything in it; harmless when it is gone.
    static void clearDragFolder(const QString& folder = dragFolder());
    // "Kadrel-drags" in the program's private temporary folder.
    static QString dragFolder();
};

} // namespace Kadrel
