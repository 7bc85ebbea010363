#pragma once

#include <QString>

#include <optional>

namespace Loopra {

// What an export of the editor makes.
enum class ExportFormat { gif, mp4 };

struct ExportFormats {
    // "gif" or "mp4", as stored in the settings.
    static QString raw(ExportFormat format) { return format == ExportFormat::mp4 ? QStringLiteral("mp4") : QStringLiteral("gif"); }
    // Only the exact stored strings count.
    static std::optional<ExportFormat> fromRaw(const QString& raw)
    {
        if (raw == QLatin1String("gif"))
            return ExportFormat::gif;
        if (raw == QLatin1String("mp4"))
            return ExportFormat::mp4;
        return std::nullopt;
    }
};

// What the editor's frame steps move: a trim handle or the playhead.
enum class TrimHandle { start, end, playhead };

} // namespace Loopra
