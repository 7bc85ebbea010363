#pragma once

#include "Loopra/Video/Clip.h"
#include "Loopra/Video/MP4Plan.h"
#include "Loopra/Video/MP4Result.h"
#include "Loopra/Video/MP4Settings.h"
#include "Loopra/Video/Selection.h"

#include <QSize>
#include <QTransform>
#include <QUrl>

#include <atomic>
#include <functional>
#include <optional>

namespace Loopra {

// Turns a clip into an MP4: the plan, one encoding pass, the export with its
// passes towards a size limit, and the size estimate. Blocking; run it off the
// main thread. Every call takes an optional cancel flag, looked at before
// each picture; a cancelled call leaves no file behind.
struct MP4Export {
    using Progress = std::function<void(double)>;

    // The output size for a crop: scaled so its shorter side is at most
    // `shortSide` (none: full scale), each side halved, rounded, doubled, at least 2.
    static QSize evenSize(double cropWidth, double cropHeight, std::optional<double> shortSide);
    // Where a stored pixel lands in the output picture: turned upright by the
    // clip's transform onto the canvas, moved by minus the crop's origin and
    // scaled so the crop fills the output.
    static QTransform composition(const QSizeF& natural, const QTransform& transform, const QRectF& crop,
                                  const QSizeF& output);
    // Pure arithmetic; never fails.
    static MP4Plan plan(const Clip& clip, const Selection& selection, const MP4Settings& settings, bool includeAudio);

    // One pass following `plan` (its size, rate and bit rates; the selection
    // gives the times). Writes `to`; none on success. Progress runs 0...1.
    // repeatable: the same bytes run after run (see Platform::Mp4Recipe).
    static std::optional<VideoFailure> encode(const Clip& clip, const Selection& selection, const MP4Settings& settings,
                                              const MP4Plan& plan, const QUrl& to, const Progress& progress,
                                              const std::atomic_bool* cancel = nullptr, bool repeatable = false);

    // The export: one pass in quality mode; in fit mode up to six, each
    // smaller than the last, until the file is under the limit. A plan whose
    // first guess cannot meet the limit still runs its passes, which may take
    // the video down to 20 kbit/s. The passes write a temporary file beside
    // `to`, which replaces `to` only at the end, so a failed export leaves
    // whatever was there. Refuses to write over the clip's own file.
    // Progress ends at 1.
    static VideoResult<MP4Result> exportFile(const Clip& clip, const Selection& selection, const MP4Settings& settings,
                                             const QUrl& to, const Progress& progress,
                                             const std::atomic_bool* cancel = nullptr);

    // One pass of an export: writes `to` following the pass's plan.
    using PassEncoder =
        std::function<std::optional<VideoFailure>(const MP4Plan& plan, const QUrl& to, const Progress& progress)>;
    // The export with the passes made by a given encoder (tests stand in for
    // the real one).
    static VideoResult<MP4Result> exportFile(const Clip& clip, const Selection& selection, const MP4Settings& settings,
                                             const QUrl& to, const Progress& progress, const PassEncoder& encoder);

    // The likely size in bytes of the export, from at most two short samples.
    static VideoResult<qint64> estimate(const Clip& clip, const Selection& selection, const MP4Settings& settings,
                                        const std::atomic_bool* cancel = nullptr);

    // The words for an export that would replace its own source.
    static QString ownSourceMessage();
};

} // namespace Loopra
