#pragma once

#include "Catch/Engine/Picture.h"

#include <QString>

namespace Catch {

// What the island shows of the caught files: a name line, a facts line, the
// total size, a picture and, for a photo, its subject cut out.
struct FileFacts {
    QString name;
    QString line;
    qint64 bytes = 0;
    QString ext;         // the first file's extension, lower-cased
    Picture picture;
    Picture cutout;
    bool isImage = false;

    // The texts, the size and the very same pictures; the extension and the
    // image flag follow from the rest and are not compared.
    friend bool operator==(const FileFacts& a, const FileFacts& b)
    {
        return a.name == b.name && a.line == b.line && a.bytes == b.bytes && a.picture == b.picture &&
               a.cutout == b.cutout;
    }
};

} // namespace Catch
