#include "Loopra/Gif/GIFExport.h"

#include "Loopra/Gif/ColorHistogram.h"
#include "Loopra/Gif/FramePipeline.h"
#include "Loopra/Gif/FrameReader.h"
#include "Loopra/Gif/GIFEncoder.h"
#include "Loopra/Gif/Quantizer.h"
#include "Loopra/Gif/SampleFrames.h"
#include "Platform/Files/Descriptor.h"
#include "Platform/Files/PartialFile.h"
#include "Platform/Files/PlainReason.h"
#include "Platform/Threads/SideBySide.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace Loopra {

namespace {

bool cancelled(const std::atomic_bool* cancel)
{
    // An orderly quit stops an export as a cancel does.
    return (cancel && cancel->load()) || Platform::PartialFile::quitting();
}

// A frame the encoder can use: present and not left empty for want of memory.
// Writes the bytes under a hidden name beside the target and renames that
// onto it, so only a whole file ever stands at the target. Answers 0, or the
// error of the one call that failed, taken as it returns.
int writeWhole(const QString& target, const QByteArray& bytes)
{
    const QFileInfo info(target);
    const QString working = info.dir().filePath(QStringLiteral(".%1.%2.part").arg(
        info.fileName(), QUuid::createUuid().toString(QUuid::Id128).left(12)));
    const Platform::PartialFile partial(working);
    const QByteArray name = QFile::encodeName(working);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    int error = Platform::Descriptor::writeAll(fd, bytes);
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && std::rename(name.constData(), QFile::encodeName(target).constData()) != 0)
        error = errno;
    if (error != 0)
        ::unlink(name.constData());
    return error;
}

bool usable(const FrameReader::Frame& frame)
{
    return frame && !frame->isEmpty();
}

int toleranceOf(GIFSettings::Quality quality)
{
    return GIFEncoder::tolerances[static_cast<size_t>(quality)];
}

struct ProbeCost {
    bool counted = false;
    qint64 header = 0;
    qint64 first = 0;
    std::optional<qint64> next;
};

} // namespace

QSize GIFExport::sampleSize(int width, int height, int maxWidth)
{
    const double scale = std::min(double(maxWidth) / width, 1.0);
    return {std::max(1, int(std::trunc(scale * width))), std::max(1, int(std::trunc(scale * height)))};
}

QList<int> GIFExport::paletteSampleIndices(int frameCount)
{
    const int count = std::min(frameCount, paletteSamples);
    QList<int> indices;
    for (int i = 0; i < count; ++i)
        indices.append(int(std::trunc((i + 0.5) / count * frameCount)));
    return indices;
}

QList<int> GIFExport::probes(int frameCount)
{
    const int last = std::max(frameCount - 2, 0);
    QList<int> result;
    for (int j = 0; j < estimateProbes; ++j) {
        const int p = std::min(std::max(int(std::trunc((j + 0.5) / estimateProbes * frameCount)), 0), last);
        if (!result.contains(p))
            result.append(p);
    }
    return result;
}

VideoResult<Palette> GIFExport::palette(const Clip& clip, const GIFPlan& plan, int colors, const Progress& progress,
                                        const std::atomic_bool* cancel)
{
    const QList<int> indices = paletteSampleIndices(plan.frameCount());
    QList<double> times;
    for (int index : indices)
        times.append(plan.times[index]);
    const QSize size = sampleSize(plan.width, plan.height, paletteSampleWidth);
    auto opened = FrameReader::open(clip, size.width(), size.height(), plan.crop);
    if (!opened)
        return opened.failure();
    FrameReader& reader = *opened.value();

    ColorHistogram histogram;
    int decoded = 0;
    const auto failure = FramePipeline::read(
        reader, times,
        [&](int index, FrameReader::Frame frame) -> std::optional<VideoFailure> {
            if (usable(frame)) {
                histogram.add(*frame, 1);
                ++decoded;
            }
            if (progress)
                progress(double(index + 1) / times.size());
            return std::nullopt;
        },
        cancel);
    if (failure)
        return *failure;
    if (decoded == 0)
        return ClipError::noFrames();
    return Quantizer::palette(histogram, std::min(colors, 255));
}

VideoResult<GIFResult> GIFExport::exportGIF(const Clip& clip, const Selection& selection, const GIFSettings& settings,
                                            const QUrl& destination, const Progress& progress,
                                            const std::atomic_bool* cancel)
{
    const GIFPlan plan = GIFPlan::make(clip, selection, settings.fps, settings.width, settings.speed);
    const int count = plan.frameCount();

    auto palette = GIFExport::palette(
        clip, plan, GIFSettings::colors(settings.quality),
        [&](double fraction) {
            if (progress)
                progress(paletteShare * fraction);
        },
        cancel);
    if (!palette)
        return palette.failure();

    GIFEncoder encoder(plan.width, plan.height, palette.value(), toleranceOf(settings.quality), settings.dither,
                       false);
    encoder.start(settings.plays);

    auto opened = FrameReader::open(clip, plan.width, plan.height, plan.crop);
    if (!opened)
        return opened.failure();

    int decoded = 0;
    const auto failure = FramePipeline::read(
        *opened.value(), plan.times,
        [&](int index, FrameReader::Frame frame) -> std::optional<VideoFailure> {
            if (cancelled(cancel))
                return VideoFailure::cancelled();
            if (usable(frame))
                ++decoded;
            encoder.add(frame, plan.delays[index]);
            if (progress)
                progress(paletteShare + (1.0 - paletteShare) * double(index + 1) / count);
            return std::nullopt;
        },
        cancel);
    if (failure)
        return *failure;
    if (decoded == 0)
        return ClipError::noFrames();
    encoder.finish();
    if (cancelled(cancel))
        return VideoFailure::cancelled();

    if (const int error = writeWhole(destination.toLocalFile(), encoder.data()))
        return ClipError::encoder(Platform::PlainReason::of(error));

    GIFResult result;
    result.bytes = encoder.data().size();
    result.width = plan.width;
    result.height = plan.height;
    result.frames = count;
    result.storedFrames = encoder.storedFrames();
    // From what was written: frames lost before the first stored one, or
    // delays raised to the smallest a GIF shows, change the running time.
    result.duration = double(encoder.writtenDelay()) / 100.0;
    return result;
}

VideoResult<GIFEstimate> GIFExport::estimate(const Clip& clip, const Selection& selection, int fps, int width,
                                             GIFSettings::Quality quality, bool dither, double speed,
                                             const std::atomic_bool* cancel)
{
    const GIFPlan plan = GIFPlan::make(clip, selection, fps, width, speed);
    const int count = plan.frameCount();
    const QList<int> probeIndices = probes(count);

    // Each probe, then the frame after it when there is one.
    QList<int> samples;
    QList<int> probeAt; // position of each probe in the sample list
    for (int p : probeIndices) {
        probeAt.append(int(samples.size()));
        samples.append(p);
        if (p + 1 < count)
            samples.append(p + 1);
    }
    const QSize size = sampleSize(plan.width, plan.height, estimateSampleWidth);

    SampleFrames::Key key;
    key.url = clip.url;
    for (int index : samples)
        key.times.append(plan.times[index]);
    key.crop = plan.crop;
    key.width = size.width();
    key.height = size.height();

    auto frames = SampleFrames::shared().frames(key);
    if (!frames) {
        auto opened = FrameReader::open(clip, size.width(), size.height(), plan.crop);
        if (!opened)
            return opened.failure();
        SampleFrames::Frames read(key.times.size());
        const auto failure = opened.value()->read(
            key.times,
            [&](int index, FrameReader::Frame frame) -> std::optional<VideoFailure> {
                read[index] = usable(frame) ? std::move(frame) : std::nullopt;
                return std::nullopt;
            },
            cancel);
        if (failure)
            return *failure;
        SampleFrames::shared().store(key, read);
        frames = std::move(read);
    }
    if (cancelled(cancel))
        return VideoFailure::cancelled();

    ColorHistogram histogram;
    for (const auto& frame : *frames)
        if (frame)
            histogram.add(*frame, estimateHistogramStep);
    const Palette palette = Quantizer::palette(histogram, GIFSettings::colors(quality));
    const int tolerance = toleranceOf(quality);

    // Every probe has an encoder of its own, so they run side by side. The
    // estimate itself runs as long work: this thread takes probes too, and
    // waits for none queued behind it.
    std::vector<ProbeCost> costs(static_cast<size_t>(probeIndices.size()));
    Platform::SideBySide::forEach(probeIndices.size(), [&](qsizetype j) {
        ProbeCost& cost = costs[static_cast<size_t>(j)];
        const int at = probeAt[j];
        const auto& probe = (*frames)[at];
        if (!probe)
            return;
        GIFEncoder encoder(size.width(), size.height(), palette, tolerance, dither, true);
        encoder.start(0);
        cost.counted = true;
        cost.header = encoder.projectedSize();
        encoder.add(probe, probeDelay);
        const qint64 afterFirst = encoder.projectedSize();
        cost.first = afterFirst - cost.header;
        if (probeIndices[j] + 1 < count) {
            encoder.add((*frames)[at + 1], probeDelay);
            double next = double(encoder.projectedSize() - afterFirst);
            if (next >= 1 && encoder.lastWasRedraw())
                next = encoder.lastChangedShare() * next;
            cost.next = qint64(std::trunc(next));
        }
    });

    double firstSum = 0;
    int firstCount = 0;
    double nextSum = 0;
    int nextCount = 0;
    qint64 header = 0;
    for (const ProbeCost& cost : costs) {
        if (!cost.counted)
            continue;
        header = cost.header;
        firstSum += double(cost.first);
        ++firstCount;
        if (cost.next) {
            nextSum += double(*cost.next);
            ++nextCount;
        }
    }
    if (firstCount == 0)
        return ClipError::noFrames();

    const double scale =
        std::pow(double(plan.width) * plan.height / (double(size.width()) * size.height()), sizeExponent);
    const double next = nextCount > 0 ? nextSum / nextCount * scale : 0.0;
    const double estimate = firstSum / firstCount * scale + double(header) + next * (count - 1);
    return GIFEstimate{qint64(std::trunc(estimate)), plan.width, plan.height, count};
}

} // namespace Loopra
