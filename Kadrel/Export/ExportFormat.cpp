#include "Kadrel/Export/ExportFormat.h"

namespace Kadrel {

const QList<ExportFormat>& ExportFormats::all()
{
    static const QList<ExportFormat> formats = {ExportFormat::png, ExportFormat::jpeg};
    return formats;
}

QString ExportFormats::raw(ExportFormat format)
{
    return format == ExportFormat::jpeg ? QStringLiteral("jpeg") : QStringLiteral("png");
}

std::optional<ExportFormat> ExportFormats::fromRaw(const QString& raw)
{
    for (ExportFormat format : all())
        if (ExportFormats::raw(format) == raw)
            return format;
    return std::nullopt;
}

QString ExportFormats::type(ExportFormat format)
{
    return format == ExportFormat::jpeg ? QStringLiteral("public.jpeg") : QStringLiteral("public.png");
}

QString ExportFormats::extension(ExportFormat format)
{
    return format == ExportFormat::jpeg ? QStringLiteral("jpg") : QStringLiteral("png");
}

QString ExportFormats::title(ExportFormat format)
{
    return format == ExportFormat::jpeg ? QStringLiteral("JPEG (smaller file)")
                                        : QStringLiteral("PNG (sharpest, keeps transparency)");
}

} // namespace Kadrel
