#include "Loopra/Video/MP4Export.h"

#include "Loopra/Video/FitLoop.h"

#include "Platform/Files/PartialFile.h"
#include "Platform/Files/PlainReason.h"
#include "Platform/Media/Mp4Writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QUuid>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>

namespace Loopra {
namespace {

Q_LOGGING_CATEGORY(lcExport, "kesp.loopra.mp4")

constexpr qint64 kMinVideoBitRate = 80'000;

qint64 truncated(double value) { return static_cast<qint64>(std::trunc(value)); }

// The even length of a side scaled by f, never under 2.
qint64 evenSide(double length, double scale)
{
    return std::max<qint64>(2, 2 * static_cast<qint64>(std::llround(length * scale * 0.5)));
}

std::optional<double> qualityShortSide(const MP4Settings& settings)
{
    using R = MP4Settings::Resolution;
    switch (settings.resolution) {
    case R::automatic:
        if (settings.quality == MP4Settings::Quality::small)
            return 720;
        if (settings.quality == MP4Settings::Quality::good)
            return 1080;
        return std::nullopt;
    case R::original:
        return std::nullopt;
    case R::p1080:
        return 1080;
    case R::p720:
        return 720;
    case R::p480:
        return 480;
    }
    return std::nullopt;
}

// Short sides to try in fit mode; none stands for the crop's own size.
QList<std::optional<double>> fitLadder(MP4Settings::Resolution resolution)
{
    using R = MP4Settings::Resolution;
    switch (resolution) {
    case R::automatic:
        return {1080.0, 720.0, 540.0, 480.0, 360.0, 240.0};
    case R::original:
        return {std::nullopt};
    case R::p1080:
        return {1080.0};
    case R::p720:
        return {720.0};
    case R::p480:
        return {480.0};
    }
    return {std::nullopt};
}

double bitsPerPixel(MP4Settings::Quality quality)
{
    switch (quality) {
    case MP4Settings::Quality::small:
        return 0.04;
    case MP4Settings::Quality::good:
        return 0.08;
    case MP4Settings::Quality::best:
        return 0.16;
    }
    return 0.08;
}

qint64 limitMegabytes(const MP4Settings& settings)
{
    return std::clamp<qint64>(settings.fitMegabytes, 1, MP4Settings::kMaxFitMegabytes);
}

bool sameFile(const QString& a, const QString& b)
{
    struct stat first {}, second {};
    if (::stat(QFile::encodeName(a).constData(), &first) != 0 || ::stat(QFile::encodeName(b).constData(), &second) != 0)
        return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

VideoFailure failureOf(const Platform::Mp4Writer::Outcome& outcome, const MP4Settings& settings, const MP4Plan& plan)
{
    using F = Platform::Mp4Writer::Failure;
    if (!outcome.detail.isEmpty())
        qCWarning(lcExport) << "MP4 pass failed:" << outcome.detail;
    // The disk's refusal is the cause, whatever step met it.
    if (outcome.systemError != 0)
        return ClipError::encoder(Platform::PlainReason::of(outcome.systemError));
    switch (outcome.failure) {
    case F::none:
    case F::failed:
        break;
    case F::cannotRead:
        return ClipError::encoder(QStringLiteral("The video couldn't be read."));
    case F::noVideo:
        return ClipError::noVideo();
    case F::cannotDecode:
        return ClipError::encoder(QStringLiteral("This video can't be decoded for re-encoding."));
    case F::cannotEncode:
        return ClipError::encoder(QStringLiteral("This computer can't encode %1 at %2 × %3.")
                                      .arg(settings.codec == MP4Settings::Codec::hevc ? QStringLiteral("HEVC")
                                                                                      : QStringLiteral("H.264"))
                                      .arg(plan.width)
                                      .arg(plan.height));
    case F::cannotStart:
        return ClipError::encoder(QStringLiteral("The MP4 couldn't be started."));
    case F::cannotFinish:
        return ClipError::encoder(QStringLiteral("The MP4 couldn't be finished."));
    case F::cancelled:
        return VideoFailure::cancelled();
    }
    return ClipError::encoder(QStringLiteral("The video couldn't be re-encoded."));
}

} // namespace

QString MP4Export::ownSourceMessage()
{
    return QStringLiteral("The MP4 can't replace the video it's made from. Choose a different name or folder.");
}

QSize MP4Export::evenSize(double cropWidth, double cropHeight, std::optional<double> shortSide)
{
    const double shorter = std::max(std::min(cropWidth, cropHeight), 1.0);
    const double scale = shortSide ? std::min(*shortSide / shorter, 1.0) : 1.0;
    return QSize(static_cast<int>(evenSide(cropWidth, scale)), static_cast<int>(evenSide(cropHeight, scale)));
}

QTransform MP4Export::composition(const QSizeF& natural, const QTransform& transform, const QRectF& crop,
                                  const QSizeF& output)
{
    return Clip::onCanvas(natural, transform) * QTransform::fromTranslate(-crop.x(), -crop.y())
        * QTransform::fromScale(output.width() / crop.width(), output.height() / crop.height());
}

MP4Plan MP4Export::plan(const Clip& clip, const Selection& selection, const MP4Settings& settings, bool includeAudio)
{
    MP4Plan plan;
    plan.crop = Selection::pixelCrop(selection.crop, clip.orientedSize.width(), clip.orientedSize.height());
    const double cw = plan.crop.width();
    const double ch = plan.crop.height();

    const double length = std::max(0.0, selection.end - selection.start);
    const double speed = settings.speed;
    const double output = speed >= 0.5 ? length / std::min(speed, 3.0) : length / 0.5;
    plan.duration = std::max(output, 0.01);

    plan.fps = std::clamp<qint64>(std::llround(1.0 / std::fmax(clip.frameDuration, 0.001)), 5, 60);
    const bool sound = includeAudio && !settings.removeAudio;
    const double motion = 30.0 * std::sqrt(static_cast<double>(plan.fps) / 30.0);
    const double codec = settings.codec == MP4Settings::Codec::hevc ? 0.62 : 1.0;

    if (settings.mode == MP4Settings::Mode::quality) {
        const QSize size = evenSize(cw, ch, qualityShortSide(settings));
        plan.width = size.width();
        plan.height = size.height();
        const double pixels = static_cast<double>(plan.width) * static_cast<double>(plan.height);
        plan.videoBitRate = std::max(kMinVideoBitRate, truncated(bitsPerPixel(settings.quality) * pixels * motion * codec));
        plan.audioBitRate = sound ? 128'000 : 0;
        plan.targetBytes = 0;
        plan.qualityMode = true;
        plan.fits = true;
        return plan;
    }

    plan.targetBytes = limitMegabytes(settings) * 1'000'000;
    const double budget = (0.94 - std::min(0.4 / plan.duration, 0.08)) * static_cast<double>(plan.targetBytes) * 8.0
        / plan.duration;
    plan.audioBitRate = sound ? (budget < 600'000 ? 64'000 : 96'000) : 0;
    const qint64 video = truncated(std::min(budget, 1e12)) - plan.audioBitRate;

    const auto ladder = fitLadder(settings.resolution);
    for (int i = 0; i < ladder.size(); ++i) {
        const QSize size = evenSize(cw, ch, ladder[i]);
        plan.width = size.width();
        plan.height = size.height();
        const double pixels = static_cast<double>(plan.width) * static_cast<double>(plan.height);
        const qint64 smallest = std::max(kMinVideoBitRate, truncated(0.04 * pixels * motion * codec));
        if (i + 1 < ladder.size() && video < smallest * 6 / 10)
            continue;
        break;
    }
    const double pixels = static_cast<double>(plan.width) * static_cast<double>(plan.height);
    const qint64 richest = truncated(0.16 * pixels * motion * codec);
    plan.videoBitRate = (video >= kMinVideoBitRate && richest >= kMinVideoBitRate) ? std::min(video, richest)
                                                                                    : kMinVideoBitRate;
    plan.qualityMode = false;
    plan.fits = video >= kMinVideoBitRate;
    return plan;
}

std::optional<VideoFailure> MP4Export::encode(const Clip& clip, const Selection& selection, const MP4Settings& settings,
                                              const MP4Plan& plan, const QUrl& to, const Progress& progress,
                                              const std::atomic_bool* cancel, bool repeatable)
{
    Platform::Mp4Recipe recipe;
    recipe.start = selection.start;
    recipe.end = selection.end;
    recipe.crop = plan.crop;
    recipe.width = static_cast<int>(plan.width);
    recipe.height = static_cast<int>(plan.height);
    recipe.fps = static_cast<int>(plan.fps);
    recipe.videoBitRate = plan.videoBitRate;
    recipe.hevc = settings.codec == MP4Settings::Codec::hevc;
    recipe.audioBitRate = plan.audioBitRate;
    recipe.speed = settings.speed;
    recipe.repeatable = repeatable;
    const auto outcome = Platform::Mp4Writer::write(clip.path(), recipe, to.toLocalFile(), progress, cancel);
    if (outcome.ok())
        return std::nullopt;
    return failureOf(outcome, settings, plan);
}

VideoResult<MP4Result> MP4Export::exportFile(const Clip& clip, const Selection& selection, const MP4Settings& settings,
                                             const QUrl& to, const Progress& progress, const std::atomic_bool* cancel)
{
    return exportFile(clip, selection, settings, to, progress,
                      [&](const MP4Plan& plan, const QUrl& file, const Progress& passProgress) {
                          return encode(clip, selection, settings, plan, file, passProgress, cancel);
                      });
}

VideoResult<MP4Result> MP4Export::exportFile(const Clip& clip, const Selection& selection, const MP4Settings& settings,
                                             const QUrl& to, const Progress& progress, const PassEncoder& encoder)
{
    const QString target = to.toLocalFile();
    if (sameFile(target, clip.path()))
        return ClipError::encoder(ownSourceMessage());
    auto report = [&](double value) {
        if (progress)
            progress(value);
    };

    // The plan's first guess may not meet the limit (under 80 kbit/s of
    // video); the passes go on down to 20 kbit/s before giving up.
    const MP4Plan plan = MP4Export::plan(clip, selection, settings, clip.hasAudio);

    const QFileInfo targetInfo(target);
    const QString working = targetInfo.dir().filePath(QStringLiteral(".%1.%2.part").arg(
        targetInfo.fileName(), QUuid::createUuid().toString(QUuid::Id128).left(12)));
    const QUrl workingUrl = QUrl::fromLocalFile(working);
    const Platform::PartialFile partial(working);

    const auto result = FitLoop::run(plan, limitMegabytes(settings), [&](const FitLoop::Pass& pass) -> VideoResult<qint64> {
        // Between passes nothing is left at the working name.
        QFile::remove(working);
        MP4Plan passPlan = plan;
        passPlan.width = pass.width;
        passPlan.height = pass.height;
        passPlan.videoBitRate = pass.videoBitRate;
        const auto failure = encoder(passPlan, workingUrl, [&](double p) { report(pass.windowStart + pass.share * p); });
        if (failure)
            return *failure;
        return Clip::byteSize(workingUrl);
    });
    if (!result) {
        QFile::remove(working);
        return result;
    }
    // Only a finished file replaces what was at the target.
    if (std::rename(QFile::encodeName(working).constData(), QFile::encodeName(target).constData()) != 0) {
        const int error = errno;
        QFile::remove(working);
        return ClipError::encoder(Platform::PlainReason::of(error));
    }
    report(1.0);
    return result;
}

VideoResult<qint64> MP4Export::estimate(const Clip& clip, const Selection& selection, const MP4Settings& settings,
                                        const std::atomic_bool* cancel)
{
    const MP4Plan plan = MP4Export::plan(clip, selection, settings, clip.hasAudio);
    const double length = std::max(0.0, selection.end - selection.start);
    const double sampleLength = settings.speed >= 0.5 ? 2.0 * std::min(settings.speed, 3.0) : 1.0;

    QList<Selection> samples;
    if (length > 2 * sampleLength) {
        for (double at : {0.15, 0.65}) {
            const double start = selection.start + at * length;
            samples.append(Selection{start, std::min(start + sampleLength, selection.end), selection.crop});
        }
    } else {
        samples.append(selection);
    }

    double bytes = 0;
    double seconds = 0;
    for (const Selection& sample : samples) {
        const QString name = QStringLiteral("Loopra-measure-")
            + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".mp4");
        const QString path = QDir(QDir::tempPath()).filePath(name);
        // The figure shown is the same on every machine.
        const auto failure = encode(clip, sample, settings, plan, QUrl::fromLocalFile(path), {}, cancel, true);
        if (failure) {
            QFile::remove(path);
            return *failure;
        }
        bytes += static_cast<double>(Clip::byteSize(QUrl::fromLocalFile(path)));
        QFile::remove(path);
        seconds += std::max(0.0, sample.end - sample.start);
    }
    if (!(seconds > 0))
        return ClipError::noFrames();

    const qint64 extrapolated = truncated(bytes / seconds * length);
    const qint64 bound = truncated(plan.duration * static_cast<double>(plan.videoBitRate + plan.audioBitRate) * 0.125 * 1.01)
        + 2'000;
    qint64 estimate = std::min(extrapolated, bound);
    if (!plan.qualityMode)
        estimate = std::min(estimate, plan.targetBytes);
    return estimate;
}

} // namespace Loopra
