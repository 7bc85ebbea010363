/*
 * Works out the picture's row layout from the header and where a walk begins.
 */
#include "Platform/Image/BmpRunWalk.h"

namespace Platform {

BmpRunWalk::BmpRunWalk(const BmpFile::Header& header)
    : m_pixelsAt(header.pixelsAt)
    , m_fourBit(header.compression == 2)
    , m_width(header.width)
    , m_height(header.height)
    , m_stride((qint64(header.width) + 3) / 4 * 4)
    , m_end((qint64(header.height) - 1) * m_stride + header.width)
{
}

BmpRunWalk::Place BmpRunWalk::start() const
{
    Place place;
    place.at = m_pixelsAt;
    // Width 5, height 3: stride 8, so this is 16 and m_end 21.
    place.to = (qint64(m_height) - 1) * m_stride;
    return place;
}

} // namespace Platform
