#pragma once

#include <QList>
#include <QRectF>
#include <QSize>

namespace Loopra {

struct Clip;
struct Selection;

// The exact frames of one GIF: output size, the crop in pixels of the oriented
// picture (origin top-left), the instant in the clip of every output frame and
// how long each is shown, in hundredths of a second.
struct GIFPlan {
    int width = 1;
    int height = 1;
    QRectF crop;
    QList<double> times;
    QList<int> delays;

    // Plans a selection [start, end] of a clip of the given duration, cropped
    // to pixelCrop. Clamps its own inputs (fps 8...30, speed 0.5...3) and
    // never fails: an empty selection gives one frame at its start.
    static GIFPlan make(const QRectF& pixelCrop, double clipDuration, double start, double end, int fps, int width,
                        double speed);
    // The same for a selection of a loaded clip.
    static GIFPlan make(const Clip& clip, const Selection& selection, int fps, int width, double speed);

    // Output size for a wanted width (0 or less: the crop's width); never
    // wider than the crop, each side at least 1.
    static QSize outputSize(int width, double cropWidth, double cropHeight);

    int frameCount() const { return static_cast<int>(times.size()); }
    // Running time in hundredths of a second.
    qint64 totalDelay() const;

    friend bool operator==(const GIFPlan&, const GIFPlan&) = default;
};

} // namespace Loopra
