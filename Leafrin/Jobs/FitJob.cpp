#include "Leafrin/Jobs/FitJob.h"

#include "Leafrin/Compress/Compressor.h"
#include "Leafrin/Document/DocumentFiles.h"
#include "Leafrin/Jobs/FitTarget.h"
#include "Leafrin/Jobs/JobFiles.h"
#include "ToolKit/Jobs/FileJobError.h"
#include "ToolKit/Jobs/FileJobPlace.h"

#include <QFileInfo>

#include <algorithm>

namespace Leafrin {

using ToolKit::FileJobError;
using ToolKit::FileJobPlace;

namespace {

// The candidate the presets give, gentlest first: the first one at most the
// limit, else the smallest. A preset is passed over only when its document is
// sure to stay over the limit: the pictures made for it, or for a harsher
// preset, already leave more in it than that. The harshest preset, tried
// when no gentler one fits, is always written whole. The candidates are
// written hidden in the output's folder; the first that cannot be written
// fails the job with its reason.
CompressedFile fitted(const QString& path, qint64 target, const QUrl& file, const QUrl& folder, const QString& name,
                      const JobWatch& watch)
{
    const QList<CompressPreset> order = FitTarget::presetOrder();
    // Read as the pictures need it: a document over the limit is large.
    auto compressor = Compressor::fromFile(path, std::nullopt);
    if (watch.writing)
        compressor.setWriting([&] { watch.writing(file); });
    // Cut or written by another program meanwhile: what was read of it may
    // be damaged or short.
    const auto unchanged = [&] {
        if (!compressor.inputUnchanged())
            throw JobFiles::changedMeanwhile(file);
    };
    // Every preset's pictures made in one pass, each picture decoded once;
    // a sample's estimate decides only which of them are made ahead.
    compressor.prepare(order, target);
    std::optional<CompressedFile> kept;
    for (qsizetype i = 0; i < order.size(); ++i) {
        const bool harshest = i == order.size() - 1;
        if (!harshest && compressor.surelyOver(order[i], target))
            continue;
        const auto outcome = compressor.compressToFile(order[i], folder.toLocalFile(),
                                                       harshest ? std::nullopt : std::optional(target));
        unchanged();
        if (!outcome)
            throw FileJobError(JobFiles::name(file) + QStringLiteral(" is locked or won't open."));
        if (outcome->writeError != 0)
            throw JobFiles::cannotWrite(name, outcome->writeError);
        if (outcome->over)
            continue;
        if (!kept || outcome->bytes < kept->bytes)
            kept = outcome;
        if (outcome->bytes <= target)
            break;
    }
    if (kept->file)
        return *kept;
    // No preset made it smaller: the file itself, as it was read.
    const auto input = compressor.inputToFile(folder.toLocalFile());
    unchanged();
    if (!input)
        throw FileJobError(JobFiles::name(file) + QStringLiteral(" is locked or won't open."));
    if (input->writeError != 0)
        throw JobFiles::cannotWrite(name, input->writeError);
    return *input;
}

} // namespace

ToolKit::FileJobResult FitJob::fit(const QList<QUrl>& files, qint64 target, const QString& label,
                                   const JobWatch& watch)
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
        const QString path = JobFiles::openable(file);
        const qint64 size = QFileInfo(path).size();
        before += size;
        const QString name = JobFiles::base(file) + QStringLiteral(" under ") + label + QStringLiteral(".pdf");
        // Files already under the limit are copied as they are, through the
        // same safe write as the others; so is a larger one that no preset
        // made smaller.
        std::variant<QUrl, BenchError> written;
        qint64 keptBytes = 0;
        if (size > target) {
            const QUrl folder = FileJobPlace::folder(file);
            const CompressedFile kept = fitted(path, target, file, folder, name, watch);
            keptBytes = kept.bytes;
            stillOver = stillOver || kept.bytes > target;
            written = JobFiles::place(*kept.file, folder, name);
        } else {
            const QByteArray kept = JobFiles::read(file);
            keptBytes = kept.size();
            written = writeFree(kept, FileJobPlace::folder(file), name);
        }
        if (const auto* error = std::get_if<BenchError>(&written))
            throw FileJobError(error->description());
        outputs.add(std::get<QUrl>(written).toLocalFile());
        made.append(std::get<QUrl>(written));
        after += keptBytes;
    }
    outputs.keep();
    return ToolKit::FileJobResult(FileJobPlace::size(before) + QStringLiteral(" \u2192 ") + FileJobPlace::size(after),
                                  stillOver ? QStringLiteral("As small as it goes and still readable")
                                            : QStringLiteral("Under ") + label + QStringLiteral(", ready to upload"),
                                  made);
}

} // namespace Leafrin
