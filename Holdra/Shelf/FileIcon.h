#pragma once

#include "Platform/Drawing/PaintedText.h"

#include <QImage>
#include <QString>

namespace Holdra {

// The picture for a file that has no picture of its own: a plain page with
// the file's extension on it, or a folder. Drawn, so it looks the same on
// every desktop and needs no icon theme. Safe on any thread.
struct FileIcon {
    static QImage draw(const QString& path, int side);
    // Where the page lays a file's extension in a picture of the side: its
    // words, their rectangle and font, and the page as its area. The
    // picture is no window, so its text is checked by this, not reported.
    static Platform::PaintedText label(const QString& extension, int side);
};

} // namespace Holdra
