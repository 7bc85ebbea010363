#pragma once

#include "Photrel/Engine/Outcome.h"
#include "Photrel/Settings/ConvertSettings.h"
#include "Platform/Image/Vips.h"

#include <QByteArray>
#include <functional>
#include <optional>

namespace Photrel {

class StopFlag;

// The encoding a size search settled on.
struct FittedEncoding {
    QByteArray bytes;
    vips::VImage picture;  // the picture those bytes were made from
    bool fits = false;     // bytes.size() <= the limit
};

// Finds an encoding of the picture of at most `limit` bytes: first the best
// quality at full size (probes at 0.9 and 0.4, then six halvings), and only
// when even 0.4 is too large a smaller picture, scaled by how far off the
// 0.6 encoding was. PNG is only scaled. At most twelve passes, never below
// 24 pixels; when nothing fits, the smallest encoding seen, not fitting.
// Fails with the encoder's error, with unreadable when a smaller picture
// cannot be made, and with stopped when the flag is raised between encodes.
Outcome<FittedEncoding> encodeWithin(const vips::VImage& picture, qint64 limit, const ConvertSettings& settings,
                                     const StopFlag* stop = nullptr);

// The search itself, with the encoder and the scaler handed in.
struct SizeSearch {
    using Encoder = std::function<Outcome<QByteArray>(const vips::VImage& picture, double quality)>;
    using Scaler = std::function<std::optional<vips::VImage>(const vips::VImage& picture, int width, int height)>;

    static constexpr int maxPasses = 12;
    static constexpr int smallestSide = 24;

    // How the probes of a lossy pass are made. `inTurn`: one after the
    // other, each only when the last asked for it. `ahead`: on a picture
    // too large for 0.9 to fit in all likelihood (fewer bits per pixel than
    // `aheadBitsPerPixel` at the limit), the 0.4 encoding, and the 0.6 one
    // when 0.4 does not fit, are made on a second thread beside the 0.9
    // encoding; the results, the order in which they are offered and the
    // answer are those of `inTurn`. The encoder must then be callable from
    // two threads at once.
    enum class Probing { inTurn, ahead };
    static constexpr double aheadBitsPerPixel = 1.0;

    static Outcome<FittedEncoding> run(const vips::VImage& picture, qint64 limit, bool lossless, const Encoder& encoder,
                                       const Scaler& scaler, const StopFlag* stop = nullptr,
                                       Probing probing = Probing::inTurn);
};

} // namespace Photrel
