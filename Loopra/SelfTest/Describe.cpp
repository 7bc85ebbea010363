/*
 * Renders GIF export settings as one line of text, with the speed passing through ToolKit's
 * decimal formatter, the quality through its own text form and dithering as true or false.
 */
#include "Loopra/SelfTest/Describe.h"

#include "ToolKit/SelfTest/ValueText.h"

namespace Loopra {

QString describe(const GIFSettings& settings)
{
    return QStringLiteral("Loopra.GIFSettings(fps: %1, width: %2, speed: %3, plays: %4, "
                          "quality: Loopra.GIFSettings.Quality.%5, dither: %6)")
        .arg(settings.fps)
        .arg(settings.width)
        .arg(ToolKit::ValueText::decimal(settings.speed))
        .arg(settings.plays)
        .arg(GIFSettings::text(settings.quality), settings.dither ? QStringLiteral("true") : QStringLiteral("false"));
}

} // namespace Loopra
