#include "Leafrin/Jobs/FitJob.h"

#include "Leafrin/Compress/Compressor.h"
#include "Leafrin/Document/DocumentFiles.h"
#include "Leafrin/Jobs/FitTarget.h"
#include "Leafrin/Jobs/JobFiles.h"
#include "ToolKit/Jobs/FileJobError.h"
#include "ToolKit/Jobs/FileJobPlace.h"

#include <QFileInfo>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace Leafrin {

using ToolKit::FileJobError;
using ToolKit::FileJobPlace;

namespace {

// The candidate the presets give, gentlest first: the first one at most the
// limit, else the smallest (of equals, the gentlest). A preset is passed over
// only when its document is sure to stay over the limit: the pictures made
// for it, or for a harsher preset, already leave more in it than that. The
// harshest preset, tried when no gentler one fits, is always written whole;
// only when it does not fit either is a preset passed over made after all,
// as it may still be the smallest: a gentler preset's document redrawn from
// the pages alone leaves behind what the input carries beside them, which a
// harsher one that comes out smaller as it is keeps. The candidates are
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
    // What a step wrote, or the job's failure.
    const auto written = [&](const std::optional<CompressedFile>& outcome) {
        unchanged();
        if (!outcome)
            throw FileJobError(JobFiles::name(file) + QStringLiteral(" is locked or won't open."));
        if (outcome->writeError != 0)
            throw JobFiles::cannotWrite(name, outcome->writeError);
        return *outcome;
    };
    // The preset's document, or, given up as surely over `giveUpOver`, only
    // the bytes it would surely have held.
    const auto made = [&](qsizetype i, std::optional<qint64> giveUpOver) {
        return written(compressor.compressToFile(order[i], folder.toLocalFile(), giveUpOver));
    };
    // Every preset's pictures made in one pass, each picture decoded once;
    // a sample's estimate decides only which of them are made ahead.
    compressor.prepare(order, target);
    std::optional<CompressedFile> kept;
    qsizetype keptAt = -1;
    // A later candidate takes the place of the one kept only when smaller.
    const auto keep = [&](qsizetype i, const CompressedFile& outcome) {
        if (kept && (outcome.bytes > kept->bytes || (outcome.bytes == kept->bytes && i > keptAt)))
            return;
        kept = outcome;
        keptAt = i;
    };
    // The presets passed over, and the bytes each one's document surely holds.
    std::vector<std::pair<qsizetype, qint64>> passedOver;
    for (qsizetype i = 0; i < order.size(); ++i) {
        const bool harshest = i == order.size() - 1;
        if (!harshest) {
            const qint64 sure = compressor.surelyHolds(order[i]);
            if (sure > target) {
                passedOver.emplace_back(i, sure);
                continue;
            }
        }
        const CompressedFile outcome = made(i, harshest ? std::nullopt : std::optional(target));
        if (outcome.over) {
            passedOver.emplace_back(i, outcome.bytes);
            continue;
        }
        keep(i, outcome);
        if (outcome.bytes <= target)
            break;
    }
    if (kept->bytes > target) {
        // None fits. A preset passed over is made now, given up as soon as
        // its document surely holds more than the one kept: only one that
        // comes out smaller (or as small and gentler) can take its place.
        for (const auto& [i, sure] : passedOver) {
            const qint64 most = i < keptAt ? kept->bytes : kept->bytes - 1;
            if (sure > most)
                continue;
            const CompressedFile outcome = made(i, most);
            if (!outcome.over)
                keep(i, outcome);
        }
    }
    if (kept->file)
        return *kept;
    // No preset made it smaller: the file itself, as it was read.
    return written(compressor.inputToFile(folder.toLocalFile()));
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
