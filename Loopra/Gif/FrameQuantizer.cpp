#include "Loopra/Gif/FrameQuantizer.h"

namespace Loopra {

FrameQuantizer::FrameQuantizer(int width, int height, PaletteMapper* mapper, bool dither)
    : m_width(width), m_height(height), m_mapper(mapper), m_dither(dither)
{
    if (dither)
        m_errors.resize(2 * static_cast<size_t>(width + 2) * 3);
    // The palette's channels side by side, for the error of each pixel.
    const int count = std::max(mapper->palette().count(), 1);
    m_colours.resize(3 * static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) {
        m_colours[3 * k] = mapper->red(k);
        m_colours[3 * k + 1] = mapper->green(k);
        m_colours[3 * k + 2] = mapper->blue(k);
    }
}

} // namespace Loopra
