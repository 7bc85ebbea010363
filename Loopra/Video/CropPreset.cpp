#include "Loopra/Video/CropPreset.h"

namespace Loopra {

const QList<CropPreset>& CropPresets::all()
{
    static const QList<CropPreset> presets{CropPreset::original, CropPreset::free, CropPreset::wide,
                                           CropPreset::classic, CropPreset::square};
    return presets;
}

QString CropPresets::raw(CropPreset preset)
{
    switch (preset) {
    case CropPreset::original:
        return QStringLiteral("original");
    case CropPreset::free:
        return QStringLiteral("free");
    case CropPreset::wide:
        return QStringLiteral("wide");
    case CropPreset::classic:
        return QStringLiteral("classic");
    case CropPreset::square:
        return QStringLiteral("square");
    }
    return QStringLiteral("original");
}

std::optional<CropPreset> CropPresets::fromRaw(const QString& raw)
{
    for (CropPreset preset : all())
        if (CropPresets::raw(preset) == raw)
            return preset;
    return std::nullopt;
}

std::optional<double> CropPresets::aspect(CropPreset preset)
{
    switch (preset) {
    case CropPreset::wide:
        return 16.0 / 9.0;
    case CropPreset::classic:
        return 4.0 / 3.0;
    case CropPreset::square:
        return 1.0;
    case CropPreset::original:
    case CropPreset::free:
        break;
    }
    return std::nullopt;
}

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
