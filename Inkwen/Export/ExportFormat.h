#pragma once

#include <QList>
#include <QString>

namespace Inkwen {

// The formats a copy is saved in; the raw value is what the settings keep.
enum class ExportFormat { png, jpeg };

struct ExportFormats {
    static const QList<ExportFormat>& all();
    static QString rawValue(ExportFormat format);
    // "public.png", "public.jpeg".
    static QString type(ExportFormat format);
    // "png", "jpg".
    static QString fileExtension(ExportFormat format);
    // The save panel's menu text: "PNG (sharpest)", "JPEG (smaller file)".
    static QString title(ExportFormat format);
};

} // namespace Inkwen
