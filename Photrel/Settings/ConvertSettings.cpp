#include "Photrel/Settings/ConvertSettings.h"

#include "ToolKit/Jobs/FileJobPlace.h"
#include "ToolKit/Settings/DefaultsStore.h"

#include <algorithm>
#include <cmath>

namespace Photrel {
namespace {

using ToolKit::DefaultsStore;

// Halves away from zero.
qint64 rounded(double value) { return static_cast<qint64>(std::llround(value)); }

template <typename Choice>
void takeChoice(const DefaultsStore& store, const QString& key, Choice& field)
{
    if (const auto text = store.string(key)) {
        if (const auto choice = fromRaw<Choice>(*text))
            field = *choice;
    }
}

// A positive count, bounded above.
void takeCount(const DefaultsStore& store, const QString& key, qint64& field, qint64 most)
{
    const qint64 value = store.integer(key);
    if (value > 0)
        field = std::min(value, most);
}

void takeFlag(const DefaultsStore& store, const QString& key, bool& field)
{
    if (store.object(key).isValid())
        field = store.boolean(key);
}

// A number the store holds, or none when what is there cannot be read as one.
std::optional<double> storedNumber(const DefaultsStore& store, const QString& key)
{
    const auto text = store.string(key);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const double value = text->trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QRect wholePicture(int width, int height) { return QRect(0, 0, std::max(width, 0), std::max(height, 0)); }

} // namespace

ConvertSettings ConvertSettings::read(const DefaultsStore& store)
{
    return read(store, OutputFormats::writable());
}

ConvertSettings ConvertSettings::read(const DefaultsStore& store, const QList<OutputFormat>& writable)
{
    ConvertSettings settings;

    if (const auto text = store.string(QStringLiteral("format"))) {
        if (const auto format = OutputFormats::from(*text))
            settings.format = *format;
    }
    if (!writable.contains(settings.format))
        settings.format = writable.isEmpty() ? OutputFormat::jpeg : writable.first();

    // A value that cannot be read as a number keeps the default rather than
    // dropping to the worst quality.
    if (const auto quality = storedNumber(store, QStringLiteral("quality")))
        settings.quality = *quality <= 0.05 ? 0.05 : std::min(*quality, 1.0);

    takeChoice(store, QStringLiteral("resizeMode"), settings.resizeMode);
    takeCount(store, QStringLiteral("resizePixels"), settings.resizePixels, maxSide);
    takeCount(store, QStringLiteral("resizePercent"), settings.resizePercent, maxPercent);
    takeCount(store, QStringLiteral("exactWidth"), settings.exactWidth, maxSide);
    takeCount(store, QStringLiteral("exactHeight"), settings.exactHeight, maxSide);
    takeChoice(store, QStringLiteral("exactFit"), settings.exactFit);
    takeChoice(store, QStringLiteral("crop"), settings.crop);
    takeCount(store, QStringLiteral("cropWidth"), settings.cropWidth, maxShapePart);
    takeCount(store, QStringLiteral("cropHeight"), settings.cropHeight, maxShapePart);
    takeChoice(store, QStringLiteral("cropAnchor"), settings.cropAnchor);
    takeFlag(store, QStringLiteral("cropFollowsOrientation"), settings.cropFollowsOrientation);
    takeFlag(store, QStringLiteral("limitFileSize"), settings.limitFileSize);
    takeCount(store, QStringLiteral("limitAmount"), settings.limitAmount, maxLimitAmount);
    takeChoice(store, QStringLiteral("limitUnit"), settings.limitUnit);
    takeFlag(store, QStringLiteral("stripMetadata"), settings.stripMetadata);

    if (const auto path = store.string(QStringLiteral("outputFolder")); path && !path->isEmpty())
        settings.outputFolder = ToolKit::FileJobPlace::folderUrl(*path);

    // "replace" is never restored: it lasts only as long as the window it was chosen in.
    const auto destination = store.string(QStringLiteral("destination"));
    if (destination == QStringLiteral("folder") && settings.outputFolder)
        settings.destination = Destination::folder;
    else
        settings.destination = Destination::subfolder;

    return settings;
}

void ConvertSettings::save(DefaultsStore& store) const
{
    store.set(OutputFormats::raw(format), QStringLiteral("format"));
    store.set(quality, QStringLiteral("quality"));
    store.set(raw(resizeMode), QStringLiteral("resizeMode"));
    store.set(resizePixels, QStringLiteral("resizePixels"));
    store.set(resizePercent, QStringLiteral("resizePercent"));
    store.set(exactWidth, QStringLiteral("exactWidth"));
    store.set(exactHeight, QStringLiteral("exactHeight"));
    store.set(raw(exactFit), QStringLiteral("exactFit"));
    store.set(raw(crop), QStringLiteral("crop"));
    store.set(cropWidth, QStringLiteral("cropWidth"));
    store.set(cropHeight, QStringLiteral("cropHeight"));
    store.set(raw(cropAnchor), QStringLiteral("cropAnchor"));
    store.set(cropFollowsOrientation, QStringLiteral("cropFollowsOrientation"));
    store.set(limitFileSize, QStringLiteral("limitFileSize"));
    store.set(limitAmount, QStringLiteral("limitAmount"));
    store.set(raw(limitUnit), QStringLiteral("limitUnit"));
    store.set(stripMetadata, QStringLiteral("stripMetadata"));
    QString folderPath;
    if (outputFolder) {
        folderPath = outputFolder->toLocalFile();
        if (folderPath.size() > 1 && folderPath.endsWith(u'/'))
            folderPath.chop(1);
    }
    store.set(folderPath, QStringLiteral("outputFolder"));
    store.set(destination == Destination::folder ? QStringLiteral("folder") : QStringLiteral("subfolder"),
              QStringLiteral("destination"));
}

std::optional<qint64> ConvertSettings::limitBytes() const
{
    if (!limitFileSize)
        return std::nullopt;
    const qint64 unit = limitUnit == SizeUnit::kb ? 1000 : 1000000;
    return std::clamp(limitAmount, qint64(1), maxLimitAmount) * unit;
}

std::optional<double> ConvertSettings::cropRatio() const
{
    switch (crop) {
    case CropShape::none: return std::nullopt;
    case CropShape::square: return 1.0;
    case CropShape::fourThree: return 4.0 / 3.0;
    case CropShape::threeTwo: return 3.0 / 2.0;
    case CropShape::sixteenNine: return 16.0 / 9.0;
    case CropShape::custom:
        return double(std::max(cropWidth, qint64(1))) / double(std::max(cropHeight, qint64(1)));
    }
    return std::nullopt;
}

QRect ConvertSettings::cropRect(double ratio, const QRect& in) const
{
    double width = in.width();
    double height = width / ratio;
    if (in.height() < height) {
        height = in.height();
        width = ratio * height;
    }
    const int w = int(std::max<qint64>(rounded(width), 1));
    const int h = int(std::max<qint64>(rounded(height), 1));
    int x = in.x() + int(std::floor((in.width() - w) * 0.5));
    int y = in.y() + int(std::floor((in.height() - h) * 0.5));
    switch (cropAnchor) {
    case CropAnchor::center: break;
    case CropAnchor::top: y = in.y(); break;
    case CropAnchor::bottom: y = in.y() + in.height() - h; break;
    case CropAnchor::left: x = in.x(); break;
    case CropAnchor::right: x = in.x() + in.width() - w; break;
    }
    return QRect(x, y, w, h);
}

PicturePlan ConvertSettings::plan(int width, int height) const
{
    if (width < 1 || height < 1)
        return {wholePicture(width, height), width, height};

    QRect cropped(0, 0, width, height);
    if (auto ratio = cropRatio()) {
        double r = *ratio;
        if (cropFollowsOrientation && r != 1.0) {
            const bool tall = width < height;
            const bool wideRatio = r >= 1.0;
            if (tall == wideRatio)
                r = 1.0 / r;
        }
        cropped = cropRect(r, cropped);
    }
    const double cw = cropped.width();
    const double ch = cropped.height();

    auto scaled = [&](double scale) -> PicturePlan {
        if (scale >= 1.0)
            return {cropped, cropped.width(), cropped.height()};
        return {cropped, int(std::max<qint64>(rounded(cw * scale), 1)), int(std::max<qint64>(rounded(ch * scale), 1))};
    };
    const double pixels = double(std::max(resizePixels, qint64(1)));

    switch (resizeMode) {
    case ResizeMode::none: return {cropped, cropped.width(), cropped.height()};
    case ResizeMode::width: return scaled(pixels / cw);
    case ResizeMode::height: return scaled(pixels / ch);
    case ResizeMode::longest: return scaled(pixels / std::max(cw, ch));
    case ResizeMode::percent: return scaled(double(std::max(resizePercent, qint64(1))) / 100.0);
    case ResizeMode::exact: {
        const qint64 exactW = std::clamp(exactWidth, qint64(1), maxSide);
        const qint64 exactH = std::clamp(exactHeight, qint64(1), maxSide);
        switch (exactFit) {
        case ExactFit::crop:
            // The exact ratio is never turned for orientation.
            return {cropRect(double(exactW) / double(exactH), cropped), int(exactW), int(exactH)};
        case ExactFit::fit: {
            const double scale = std::min(double(exactW) / cw, double(exactH) / ch);
            return {cropped, int(std::min(std::max<qint64>(rounded(cw * scale), 1), exactW)),
                    int(std::min(std::max<qint64>(rounded(ch * scale), 1), exactH))};
        }
        case ExactFit::stretch: return {cropped, int(exactW), int(exactH)};
        }
        break;
    }
    }
    return {cropped, cropped.width(), cropped.height()};
}

} // namespace Photrel
