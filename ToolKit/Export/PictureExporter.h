#pragma once

#include <QByteArray>
#include <QImage>
#include <QMap>
#include <QString>
#include <QUrl>
#include <optional>

namespace ToolKit {

// What a tool hands out of a finished picture: encodings tagged 72 × unit
// dots per inch, the clipboard item, and PNG files for dragging out. No
// state; any thread. A tool's own exporter adds its formats and names.
struct PictureExporter {
    // "public.png" as it is; "public.jpeg" at quality 0.92 on white;
    // "public.tiff" with LZW compression; "public.heic" where this computer
    // can write it. None for another type or when the encoder refuses.
    static std::optional<QByteArray> encode(const QImage& picture, const QString& type, double unit);
    // The picture on opaque white, without alpha; null when it cannot be made.
    static QImage flattenedOnWhite(const QImage& picture);
    // "image/png" and, when it encodes, "image/tiff"; none without PNG.
    static std::optional<QMap<QString, QByteArray>> pasteboardItem(const QImage& picture, double unit);
    // A PNG named fileName + ".png" in a fresh folder of its own under the
    // given folder, written whole or not at all; none when it could not be
    // written or no folder is given. fileName must already be one file name.
    static std::optional<QUrl> dragFile(const QImage& picture, const QString& fileName, double unit,
                                        const QString& folder);
    // "<tool>-drags" in the program's private temporary folder.
    static QString dragFolderOf(const QString& tool);
    // Removes a drag folder with everything in it; harmless when it is gone
    // or the path is empty.
    static void removeDragFolder(const QString& folder);
};

} // namespace ToolKit
