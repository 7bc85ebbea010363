#pragma once

#include "Photrel/Settings/OutputFormat.h"
#include "Photrel/Settings/PicturePlan.h"
#include "Photrel/Settings/SettingsChoices.h"

#include <QUrl>
#include <optional>

namespace ToolKit {
class DefaultsStore;
}

namespace Photrel {

// How the converter turns a picture into a new file. A plain value: every
// run and every conversion works on its own copy.
struct ConvertSettings {
    OutputFormat format = OutputFormat::jpeg;
    double quality = 0.8;                 // lossy formats, 0.05 to 1
    ResizeMode resizeMode = ResizeMode::none;
    qint64 resizePixels = 1920;           // width, height and longest
    qint64 resizePercent = 50;
    qint64 exactWidth = 1200;
    qint64 exactHeight = 800;
    ExactFit exactFit = ExactFit::crop;
    CropShape crop = CropShape::none;
    qint64 cropWidth = 4;                 // the custom shape, 4:5 by default
    qint64 cropHeight = 5;
    CropAnchor cropAnchor = CropAnchor::center;
    bool cropFollowsOrientation = true;   // a tall picture gets the upright shape
    bool limitFileSize = false;
    qint64 limitAmount = 200;
    SizeUnit limitUnit = SizeUnit::kb;
    bool stripMetadata = true;            // leave out location, date and camera
    Destination destination = Destination::subfolder;
    std::optional<QUrl> outputFolder;     // the folder of Destination::folder

    // Stored sizes are bounded when read, so a damaged or hostile settings
    // file cannot ask for a picture that exhausts memory.
    static constexpr qint64 maxSide = 16384;
    static constexpr qint64 maxPercent = 1000;
    static constexpr qint64 maxShapePart = 10000;
    static constexpr qint64 maxLimitAmount = 1000000;

    // Starts from the defaults and takes each stored value that is valid.
    // The format is forced into the writable formats.
    static ConvertSettings read(const ToolKit::DefaultsStore& store);
    static ConvertSettings read(const ToolKit::DefaultsStore& store, const QList<OutputFormat>& writable);
    // Writes all nineteen keys, also those equal to the default.
    void save(ToolKit::DefaultsStore& store) const;

    // The byte limit, or none when the size is not limited.
    std::optional<qint64> limitBytes() const;
    // The crop shape's width over height, or none for no crop.
    std::optional<double> cropRatio() const;
    // The crop rectangle and output size for an upright picture of this size.
    PicturePlan plan(int width, int height) const;
    // The largest rectangle of the ratio inside the rectangle, placed by the
    // anchor and rounded to whole pixels.
    QRect cropRect(double ratio, const QRect& in) const;

    friend bool operator==(const ConvertSettings&, const ConvertSettings&) = default;
};

} // namespace Photrel
