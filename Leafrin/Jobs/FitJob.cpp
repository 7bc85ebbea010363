#include "Leafrin/Jobs/FitJob.h"

#include "Leafrin/Compress/Compressor.h"
#include "Leafrin/Document/DocumentFiles.h"
#include "Leafrin/Jobs/FitTarget.h"
#include "Leafrin/Jobs/JobFiles.h"
#include "ToolKit/Jobs/FileJobError.h"
#include "ToolKit/Jobs/FileJobPlace.h"

#include <algorithm>

namespace Leafrin {

using ToolKit::FileJobError;
using ToolKit::FileJobPlace;

ToolKit::FileJobResult FitJob::fit(const QList<QUrl>& files, qint64 target, const QString& label)
{
    const bool anyOver = std::any_of(files.cbegin(), files.cend(),
                                     [&](const QUrl& file) { return FileJobPlace::size(file) > target; });
    if (!anyOver)
        return ToolKit::FileJobResult(QStringLiteral("Already under ") + label, QStringLiteral("Fine to send as it is"), {});

    WrittenOutputs outputs;
    QList<QUrl> made;
    qint64 before = 0;
    qint64 after = 0;
    bool stillOver = false;
    for (const QUrl& file : files) {
        const QByteArray bytes = JobFiles::read(file);
        before += bytes.size();
        const QString name = JobFiles::base(file) + QStringLiteral(" under ") + label + QStringLiteral(".pdf");
        QByteArray kept = bytes;
        if (bytes.size() > target) {
            std::optional<QByteArray> best;
            for (const CompressPreset preset : FitTarget::presetOrder()) {
                const auto outcome = compress(bytes, std::nullopt, preset);
                if (!outcome)
                    throw FileJobError(JobFiles::name(file) + QStringLiteral(" is locked or won't open."));
                if (!best || outcome->data.size() < best->size())
                    best = outcome->data;
                if (best->size() <= target)
                    break;
            }
            kept = *best;
            stillOver = stillOver || kept.size() > target;
        }
        // Files already under the limit are copied as they are, through the
        // same safe write as the others.
        const auto written = writeFree(kept, FileJobPlace::folder(file), name);
        if (const auto* error = std::get_if<BenchError>(&written))
            throw FileJobError(error->description());
        outputs.add(std::get<QUrl>(written).toLocalFile());
        made.append(std::get<QUrl>(written));
        after += kept.size();
    }
    outputs.keep();
    return ToolKit::FileJobResult(FileJobPlace::size(before) + QStringLiteral(" \u2192 ") + FileJobPlace::size(after),
                                  stillOver ? QStringLiteral("As small as it goes and still readable")
                                            : QStringLiteral("Under ") + label + QStringLiteral(", ready to upload"),
                                  made);
}

} // namespace Leafrin
