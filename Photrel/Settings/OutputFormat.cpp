#include "Photrel/Settings/OutputFormat.h"

#include "Platform/Image/ImageEncoder.h"
#include "Platform/Settings/RawTable.h"

using Platform::RawTable;

namespace Photrel {
namespace {

constexpr RawTable::Entry<OutputFormat> kOutputFormats[] = {
    {OutputFormat::jpeg, "jpeg"}, {OutputFormat::png, "png"}, {OutputFormat::heic, "heic"},
    {OutputFormat::webp, "webp"}, {OutputFormat::avif, "avif"},
};
static_assert(RawTable::listsEveryCase(kOutputFormats));

} // namespace

QList<OutputFormat> OutputFormats::all() { return RawTable::values(kOutputFormats); }

QString OutputFormats::raw(OutputFormat format) { return RawTable::raw(kOutputFormats, format); }

std::optional<OutputFormat> OutputFormats::from(const QString& raw) { return RawTable::from(kOutputFormats, raw); }

QString OutputFormats::name(OutputFormat format)
{
    switch (format) {
    case OutputFormat::jpeg: return QStringLiteral("JPEG");
    case OutputFormat::png: return QStringLiteral("PNG");
    case OutputFormat::heic: return QStringLiteral("HEIC");
    case OutputFormat::webp: return QStringLiteral("WebP");
    case OutputFormat::avif: return QStringLiteral("AVIF");
    }
    return {};
}

QString OutputFormats::fileExtension(OutputFormat format)
{
    switch (format) {
    case OutputFormat::jpeg: return QStringLiteral("jpg");
    case OutputFormat::png: return QStringLiteral("png");
    case OutputFormat::heic: return QStringLiteral("heic");
    case OutputFormat::webp: return QStringLiteral("webp");
    case OutputFormat::avif: return QStringLiteral("avif");
    }
    return {};
}

QString OutputFormats::typeIdentifier(OutputFormat format)
{
    switch (format) {
    case OutputFormat::jpeg: return QStringLiteral("public.jpeg");
    case OutputFormat::png: return QStringLiteral("public.png");
    case OutputFormat::heic: return QStringLiteral("public.heic");
    case OutputFormat::webp: return QStringLiteral("org.webmproject.webp");
    case OutputFormat::avif: return QStringLiteral("public.avif");
    }
    return {};
}

Platform::ImageKind OutputFormats::kind(OutputFormat format)
{
    switch (format) {
    case OutputFormat::jpeg: return Platform::ImageKind::jpeg;
    case OutputFormat::png: return Platform::ImageKind::png;
    case OutputFormat::heic: return Platform::ImageKind::heic;
    case OutputFormat::webp: return Platform::ImageKind::webp;
    case OutputFormat::avif: return Platform::ImageKind::avif;
    }
    return Platform::ImageKind::jpeg;
}

const QList<OutputFormat>& OutputFormats::writable()
{
    // A function-local static is initialised once, also under threads.
    static const QList<OutputFormat> formats = [] {
        QList<OutputFormat> list;
        for (OutputFormat format : all()) {
            if (Platform::ImageEncoder::canWrite(kind(format)))
                list.append(format);
        }
        return list;
    }();
    return formats;
}

} // namespace Photrel
