#pragma once

#include <QImage>
#include <QRect>
#include <QSizeF>
#include <QString>

namespace Platform {

// One PDF opened by the kesp-pdf module (poppler). Belongs to the thread that
// opened it, as poppler's documents do. PdfReader is the program's way to it.
class PdfPages {
public:
    virtual ~PdfPages() = default;

    // Pages as poppler counts them.
    virtual int pageCount() const = 0;
    // The page's crop box in points, width and height exchanged for pages
    // turned a quarter; as poppler gives it.
    virtual QSizeF pageSize(int index) const = 0;
    // The page drawn upright at these resolutions (pixels per inch): the part
    // of it in `part`, or all of it when `part` is null. Null when drawing fails.
    virtual QImage render(int index, double dpiX, double dpiY, QRect part) const = 0;
    // The page's words in reading order: words of a line joined by spaces
    // where the file has one, lines by "\n", no line break at the end.
    virtual QString text(int index) const = 0;
};

} // namespace Platform
