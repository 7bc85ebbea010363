#include "Kadrel/Export/ExportFormat.h"

#include "Platform/Settings/RawTable.h"

using Platform::RawTable;

namespace Kadrel {
namespace {

struct FormatFacts {
    ExportFormat value;
    const char* raw;
    const char* type;
    const char* extension;
    const char* title;
};

constexpr FormatFacts kExportFormats[] = {
    {ExportFormat::png, "png", "public.png", "png", "PNG (sharpest, keeps transparency)"},
    {ExportFormat::jpeg, "jpeg", "public.jpeg", "jpg", "JPEG (smaller file)"},
};

const FormatFacts& facts(ExportFormat format) { return RawTable::entry(kExportFormats, format); }

} // namespace

const QList<ExportFormat>& ExportFormats::all()
{
    static const QList<ExportFormat> formats = RawTable::values(kExportFormats);
    return formats;
}

QString ExportFormats::raw(ExportFormat format) { return RawTable::raw(kExportFormats, format); }

std::optional<ExportFormat> ExportFormats::fromRaw(const QString& raw) { return RawTable::from(kExportFormats, raw); }

QString ExportFormats::type(ExportFormat format) { return QString::fromUtf8(facts(format).type); }

QString ExportFormats::extension(ExportFormat format) { return QString::fromUtf8(facts(format).extension); }

QString ExportFormats::title(ExportFormat format) { return QString::fromUtf8(facts(format).title); }

} // namespace Kadrel
