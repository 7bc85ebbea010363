#pragma once

#include "Loopra/Gif/GIFPlan.h"
#include "Loopra/Gif/GIFResult.h"
#include "Loopra/Gif/GIFSettings.h"
#include "Loopra/Gif/Palette.h"
#include "Loopra/Video/Clip.h"
#include "Loopra/Video/Selection.h"
#include "Loopra/Video/VideoResult.h"

#include <QUrl>

#include <atomic>
#include <functional>

namespace Loopra {

// Makes a GIF of a selection with our own encoder, and predicts its size
// without making it. Both block the calling thread (never the main one);
// `cancel`, when given, is looked at before every frame.
class GIFExport {
public:
    // Gets a fraction from 0 to 1, on the exporting thread.
    using Progress = std::function<void(double)>;

    // Palette samples: at most 24 frames no wider than 320 pixels.
    static constexpr int paletteSamples = 24;
    static constexpr int paletteSampleWidth = 320;
    static constexpr double paletteShare = 0.12;
    // Estimate: 6 probes no wider than 800 pixels, every third pixel counted.
    static constexpr int estimateProbes = 6;
    static constexpr int estimateSampleWidth = 800;
    static constexpr int estimateHistogramStep = 3;
    static constexpr int probeDelay = 10;
    static constexpr double sizeExponent = 0.9;

    // Two passes: one palette from a few small samples, then every planned
    // frame at full size through the encoder. The file is written in one
    // atomic step at the end, so a failed or cancelled export leaves none.
    static VideoResult<GIFResult> exportGIF(const Clip& clip, const Selection& selection, const GIFSettings& settings,
                                            const QUrl& destination, const Progress& progress = {},
                                            const std::atomic_bool* cancel = nullptr);

    // The palette pass alone; its progress is the share of samples done.
    static VideoResult<Palette> palette(const Clip& clip, const GIFPlan& plan, int colors,
                                        const Progress& progress = {}, const std::atomic_bool* cancel = nullptr);

    // Encodes a few probe frames, each with the frame after it, at a reduced
    // size and scales their cost up to the plan. The decoded samples are kept
    // in SampleFrames, so changing only quality or dithering reads nothing.
    static VideoResult<GIFEstimate> estimate(const Clip& clip, const Selection& selection, int fps, int width,
                                             GIFSettings::Quality quality, bool dither, double speed,
                                             const std::atomic_bool* cancel = nullptr);

    // Plan indices of the estimate's probes: at most 6, in order, none twice.
    static QList<int> probes(int frameCount);
    // Plan indices of the palette samples.
    static QList<int> paletteSampleIndices(int frameCount);
    // A reduced sample size: the plan's size scaled to at most `maxWidth` wide.
    static QSize sampleSize(int width, int height, int maxWidth);
};

} // namespace Loopra
