#include "Leafrin/Jobs/ShrinkJob.h"

#include "Leafrin/Compress/Compressor.h"
#include "Leafrin/Jobs/JobFiles.h"
#include "ToolKit/Jobs/FileJobError.h"
#include "ToolKit/Jobs/FileJobPlace.h"

namespace Leafrin {

using ToolKit::FileJobError;
using ToolKit::FileJobPlace;

ToolKit::FileJobResult ShrinkJob::run(const QList<QUrl>& files, const JobWatch& watch)
{
    const QUrl folder = FileJobPlace::folder(files.first());
    WrittenOutputs outputs;
    QList<QUrl> made;
    qint64 before = 0;
    qint64 after = 0;
    for (const QUrl& file : files) {
        // Read as the pictures need it, and made on disk: a document of
        // photos is large, and a long one larger still. The new document is
        // written hidden beside where it goes, and named there when it is
        // kept: a disk that refuses it fails the job with its reason.
        auto compressor = Compressor::fromFile(JobFiles::openable(file), std::nullopt);
        if (watch.writing)
            compressor.setWriting([&] { watch.writing(file); });
        const auto outcome = compressor.compressToFile(CompressPreset::ebook, folder.toLocalFile());
        // Cut or written by another program meanwhile: what was read of it
        // may be damaged or short.
        if (!compressor.inputUnchanged())
            throw JobFiles::changedMeanwhile(file);
        if (!outcome)
            throw FileJobError(JobFiles::name(file) + QStringLiteral(" is locked or won't open."));
        const QString name = JobFiles::base(file) + QStringLiteral(" smaller.pdf");
        if (outcome->writeError != 0)
            throw JobFiles::cannotWrite(name, outcome->writeError);
        before += outcome->originalBytes;
        after += outcome->bytes;
        if (!outcome->shrunk)
            continue;
        const QUrl written = JobFiles::place(*outcome->file, folder, name);
        outputs.add(written.toLocalFile());
        made.append(written);
    }
    outputs.keep();
    if (made.isEmpty())
        return ToolKit::FileJobResult(QStringLiteral("Already small"), QStringLiteral("There was nothing to squeeze"), {});
    return ToolKit::FileJobResult(FileJobPlace::size(before) + QStringLiteral(" \u2192 ") + FileJobPlace::size(after),
                                  QStringLiteral("Still sharp enough to read"), made);
}

} // namespace Leafrin
