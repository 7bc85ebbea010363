#include "Inkwen/Export/ExportFormat.h"

#include "Platform/Settings/RawTable.h"

using Platform::RawTable;

namespace Inkwen {
namespace {

struct FormatFacts {
    ExportFormat value;
    const char* raw;
    const char* type;
    const char* fileExtension;
    const char* title;
};

constexpr FormatFacts kExportFormats[] = {
    {ExportFormat::png, "png", "public.png", "png", "PNG (sharpest)"},
    {ExportFormat::jpeg, "jpeg", "public.jpeg", "jpg", "JPEG (smaller file)"},
};

const FormatFacts& facts(ExportFormat format) { return RawTable::entry(kExportFormats, format); }

} // namespace

const QList<ExportFormat>& ExportFormats::all()
{
    static const QList<ExportFormat> list = RawTable::values(kExportFormats);
    return list;
}

QString ExportFormats::rawValue(ExportFormat format) { return RawTable::raw(kExportFormats, format); }

QString ExportFormats::type(ExportFormat format) { return QString::fromUtf8(facts(format).type); }

QString ExportFormats::fileExtension(ExportFormat format) { return QString::fromUtf8(facts(format).fileExtension); }

QString ExportFormats::title(ExportFormat format) { return QString::fromUtf8(facts(format).title); }

} // namespace Inkwen
