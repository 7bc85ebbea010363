#include "Leafrin/Document/PageRender.h"

#include <algorithm>
#include <cmath>

namespace Leafrin {

std::optional<QSize> renderSize(QSizeF displayedSize, int longestSide)
{
    const double width = displayedSize.width();
    const double height = displayedSize.height();
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height) || longestSide < 1)
        return std::nullopt;
    const double scale = longestSide / std::max(width, height);
    const long w = std::max(1L, std::lround(width * scale));
    const long h = std::max(1L, std::lround(height * scale));
    return QSize(static_cast<int>(w), static_cast<int>(h));
}

std::optional<QImage> render(const Platform::PdfReader& reader, int index, int longestSide)
{
    const auto pixels = renderSize(reader.displayedSize(index), longestSide);
    if (!pixels)
        return std::nullopt;
    return reader.render(index, *pixels);
}

} // namespace Leafrin
