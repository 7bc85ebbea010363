#pragma once

#include "Photrel/Batch/FileItem.h"
#include "Photrel/Settings/ConvertSettings.h"

#include <QImage>
#include <QList>
#include <memory>

namespace Photrel {

class BatchModel;

// The made-up batch the converter's pictures and preview show: eight
// pictures in a made-up folder, each with its sizes and a drawn placeholder.
// Nothing of it is read from or written to disk.
struct SampleData {
    static QString folder();
    // The defaults with the longest side limited to 1920.
    static ConvertSettings settings();
    // The eight rows: the first `done` converted (the unreadable one failed),
    // the next `working` being converted, the rest waiting. Their placeholder
    // pictures go into the thumbnail cache under their names.
    static QList<FileItem> items(int done, int working);
    // A model that never persists, over the settings, with all eight rows waiting.
    static std::unique_ptr<BatchModel> model(const ConvertSettings& settings);
    // The placeholder of one row: a gradient sky, a sun and two peaks.
    static QImage picture(double hue, int side);
};

} // namespace Photrel
