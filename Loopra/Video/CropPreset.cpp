#include "Loopra/Video/CropPreset.h"

#include "Platform/Settings/RawTable.h"

using Platform::RawTable;

namespace Loopra {
namespace {

struct CropFacts {
    CropPreset value;
    const char* raw;
    std::optional<double> aspect;
};

constexpr CropFacts kCropPresets[] = {
    {CropPreset::original, "original", std::nullopt},
    {CropPreset::free, "free", std::nullopt},
    {CropPreset::wide, "wide", 16.0 / 9.0},
    {CropPreset::classic, "classic", 4.0 / 3.0},
    {CropPreset::square, "square", 1.0},
};
static_assert(RawTable::listsEveryCase(kCropPresets));

} // namespace

const QList<CropPreset>& CropPresets::all()
{
    static const QList<CropPreset> presets = RawTable::values(kCropPresets);
    return presets;
}

QString CropPresets::raw(CropPreset preset) { return RawTable::raw(kCropPresets, preset); }

std::optional<CropPreset> CropPresets::fromRaw(const QString& raw) { return RawTable::from(kCropPresets, raw); }

std::optional<double> CropPresets::aspect(CropPreset preset) { return RawTable::entry(kCropPresets, preset).aspect; }

QRectF CropPresets::unitRect(double aspect, double width, double height)
{
    if (!(width > 0) || !(height > 0) || !(aspect > 0))
        return QRectF(0, 0, 1, 1);
    double shapeWidth = width;
    double shapeHeight = width / aspect;
    if (height < width / aspect) {
        shapeWidth = aspect * height;
        shapeHeight = height;
    }
    return QRectF((width - shapeWidth) * 0.5 / width, (height - shapeHeight) * 0.5 / height, shapeWidth / width,
                  shapeHeight / height);
}

} // namespace Loopra
