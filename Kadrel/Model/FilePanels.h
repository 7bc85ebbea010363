#pragma once

#include "Kadrel/Export/ExportFormat.h"

#include <QColor>
#include <QString>
#include <QUrl>
#include <optional>

namespace Kadrel {

// The open and save panels the model asks, behind an interface so a test or
// a self-test can answer them.
class FilePanels {
public:
    struct SaveTarget {
        QUrl url;
        ExportFormat format = ExportFormat::png;
    };

    virtual ~FilePanels() = default;
    // One picture file (PNG, JPEG, HEIC, HEIF or TIFF), or none when cancelled.
    virtual std::optional<QUrl> chooseScreenshot() = 0;
    // Where to save and in which format, the name field filled in and the
    // format chooser starting at the given format; none when cancelled.
    virtual std::optional<SaveTarget> chooseSaveTarget(const QString& suggestedName, ExportFormat initial) = 0;
    // Any colour, without opacity; none when cancelled.
    virtual std::optional<QColor> chooseColour(const QColor& initial) = 0;
};

} // namespace Kadrel
