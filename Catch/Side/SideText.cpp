#include "Catch/Side/SideText.h"

#include "Platform/Drawing/PixelFont.h"
#include "Platform/Drawing/RoundedFont.h"

namespace Catch {

QFont SideText::font(qreal pixels, QFont::Weight weight, const QPaintDevice* device, bool rounded)
{
    if (rounded)
        return Platform::RoundedFont::make(pixels, weight, device);
    return Platform::PixelFont::make(QStringLiteral("Inter"), pixels, weight, device);
}

} // namespace Catch
