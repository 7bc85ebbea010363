#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace Kadrel {

// The file formats the save panel offers.
enum class ExportFormat { png, jpeg };

struct ExportFormats {
    static const QList<ExportFormat>& all();
    // "png" or "jpeg", as stored under "exportFormat".
    static QString raw(ExportFormat format);
    // Exactly "png" or "jpeg"; anything else (even "JPEG") is none.
    static std::optional<ExportFormat> fromRaw(const QString& raw);
    // The uniform type the format writes ("public.png", "public.jpeg").
    static QString type(ExportFormat format);
    // The extension of a file of that format.
    static QString extension(ExportFormat format);
    // The save panel's menu text.
    static QString title(ExportFormat format);
};

} // namespace Kadrel
