#include "Inkwen/Export/ExportFormat.h"

namespace Inkwen {

const QList<ExportFormat>& ExportFormats::all()
{
    static const QList<ExportFormat> list{ExportFormat::png, ExportFormat::jpeg};
    return list;
}

QString ExportFormats::rawValue(ExportFormat format)
{
    return format == ExportFormat::jpeg ? QStringLiteral("jpeg") : QStringLiteral("png");
}

QString ExportFormats::type(ExportFormat format)
{
    return format == ExportFormat::jpeg ? QStringLiteral("public.jpeg") : QStringLiteral("public.png");
}

QString ExportFormats::fileExtension(ExportFormat format)
{
    return format == ExportFormat::jpeg ? QStringLiteral("jpg") : QStringLiteral("png");
}

QString ExportFormats::title(ExportFormat format)
{
    return format == ExportFormat::jpeg ? QStringLiteral("JPEG (smaller file)") : QStringLiteral("PNG (sharpest)");
}

} // namespace Inkwen
