#include "Catch/Side/SideText.h"

#include "Platform/Drawing/PixelFont.h"

namespace Catch {

QString SideText::family() { return QStringLiteral("Inter"); }

QString SideText::roundedFamily() { return family(); }

QFont SideText::font(qreal pixels, QFont::Weight weight, const QPaintDevice* device, bool rounded)
{
    return Platform::PixelFont::make(rounded ? roundedFamily() : family(), pixels, weight, device);
}

} // namespace Catch
