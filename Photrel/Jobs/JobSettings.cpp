#include "Photrel/Jobs/JobSettings.h"

#include "Photrel/Jobs/PictureKind.h"

namespace Photrel {

ConvertSettings JobSettings::shrink(const QUrl& file)
{
    ConvertSettings settings;
    settings.format = isTransparent(file) ? OutputFormat::png : OutputFormat::jpeg;
    settings.quality = 0.75;
    settings.resizeMode = ResizeMode::longest;
    settings.resizePixels = 2560;
    settings.stripMetadata = true;
    settings.destination = Destination::folder;
    return settings;
}

ConvertSettings JobSettings::jpg()
{
    ConvertSettings settings;
    settings.format = OutputFormat::jpeg;
    settings.quality = 0.88;
    settings.stripMetadata = false;
    settings.destination = Destination::folder;
    return settings;
}

ConvertSettings JobSettings::png()
{
    ConvertSettings settings;
    settings.format = OutputFormat::png;
    settings.stripMetadata = false;
    settings.destination = Destination::folder;
    return settings;
}

ConvertSettings JobSettings::fit(const QUrl& file, qint64 bytes)
{
    ConvertSettings settings;
    settings.format = isTransparent(file) ? OutputFormat::png : OutputFormat::jpeg;
    settings.quality = 0.9;
    settings.limitFileSize = true;
    settings.limitAmount = bytes * 975 / 1000000;
    settings.limitUnit = SizeUnit::kb;
    settings.stripMetadata = false;
    settings.destination = Destination::folder;
    return settings;
}

ConvertSettings JobSettings::resize(const QUrl& file, qint64 pixels)
{
    ConvertSettings settings;
    settings.format = formatKeeping(file);
    settings.quality = 0.9;
    settings.resizeMode = ResizeMode::longest;
    settings.resizePixels = pixels;
    settings.stripMetadata = false;
    settings.destination = Destination::folder;
    return settings;
}

ConvertSettings JobSettings::strip(const QUrl& file)
{
    ConvertSettings settings;
    settings.format = formatKeeping(file);
    settings.quality = 0.95;
    settings.stripMetadata = true;
    settings.destination = Destination::folder;
    return settings;
}

} // namespace Photrel
