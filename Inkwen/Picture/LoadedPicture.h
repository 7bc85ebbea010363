#pragma once

#include "Inkwen/Picture/Picture.h"
#include "Inkwen/Picture/PictureSource.h"

#include <QStringList>
#include <QUrl>
#include <optional>

namespace Platform {
class Clipboard;
}

namespace Inkwen {

// A picture with where it came from.
struct LoadedPicture {
    Picture picture;
    PictureSource source;

    // The types offered when opening a file, in order.
    static const QStringList& fileTypes();

    static std::optional<LoadedPicture> load(const QUrl& url);
    // No name, no url.
    static std::optional<LoadedPicture> fromData(const QByteArray& bytes);
    // File URLs first (named after the file), then PNG, TIFF, JPEG and HEIC
    // data (no name).
    static std::optional<LoadedPicture> fromClipboard(const Platform::Clipboard& clipboard);
};

} // namespace Inkwen
