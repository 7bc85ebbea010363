#pragma once

#include <QImage>
#include <QString>

namespace Holdra {

// The picture for a file that has no picture of its own: a plain page with
// the file's extension on it, or a folder. Drawn, so it looks the same on
// every desktop and needs no icon theme. Safe on any thread.
struct FileIcon {
    static QImage draw(const QString& path, int side);
};

} // namespace Holdra
