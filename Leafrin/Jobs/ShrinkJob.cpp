#include "Leafrin/Jobs/ShrinkJob.h"

#include "Leafrin/Compress/Compressor.h"
#include "Leafrin/Document/DocumentFiles.h"
#include "Leafrin/Jobs/JobFiles.h"
#include "ToolKit/Jobs/FileJobError.h"
#include "ToolKit/Jobs/FileJobPlace.h"

namespace Leafrin {

using ToolKit::FileJobError;
using ToolKit::FileJobPlace;

ToolKit::FileJobResult ShrinkJob::run(const QList<QUrl>& files)
{
    const QUrl folder = FileJobPlace::folder(files.first());
    WrittenOutputs outputs;
    QList<QUrl> made;
    qint64 before = 0;
    qint64 after = 0;
    for (const QUrl& file : files) {
        // Read as the pictures need it, and made on disk: a document of
        // photos is large, and a long one larger still.
        const auto outcome =
            Compressor::fromFile(JobFiles::openable(file), std::nullopt).compressToFile(CompressPreset::ebook);
        if (!outcome)
            throw FileJobError(JobFiles::name(file) + QStringLiteral(" is locked or won't open."));
        before += outcome->originalBytes;
        after += outcome->bytes;
        if (!outcome->shrunk)
            continue;
        const QString name = JobFiles::base(file) + QStringLiteral(" smaller.pdf");
        const auto written = copyFree(outcome->file->fileName(), folder, name);
        if (const auto* error = std::get_if<BenchError>(&written))
            throw FileJobError(error->description());
        outputs.add(std::get<QUrl>(written).toLocalFile());
        made.append(std::get<QUrl>(written));
    }
    outputs.keep();
    if (made.isEmpty())
        return ToolKit::FileJobResult(QStringLiteral("Already small"), QStringLiteral("There was nothing to squeeze"), {});
    return ToolKit::FileJobResult(FileJobPlace::size(before) + QStringLiteral(" \u2192 ") + FileJobPlace::size(after),
                                  QStringLiteral("Still sharp enough to read"), made);
}

} // namespace Leafrin
