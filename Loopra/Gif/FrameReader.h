#pragma once

#include "Loopra/Video/Clip.h"
#include "Loopra/Video/VideoResult.h"

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QSize>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace Platform {
class VideoFrameReader;
}

namespace Loopra {

// Reads the pictures of a clip at planned instants as RGBX frames of exactly
// the output size, showing exactly the crop, on black where the crop reaches
// past the picture. The GIF side of the engine works on nothing else.
class FrameReader {
public:
    // A frame, or none when the picture at that instant could not be made.
    // An empty frame means there was no memory for it.
    using Frame = std::optional<QByteArray>;
    // Gets each frame in the order of the instants; a failure it returns ends the reading.
    using Each = std::function<std::optional<VideoFailure>(int index, Frame frame)>;

    ~FrameReader();
    FrameReader(const FrameReader&) = delete;
    FrameReader& operator=(const FrameReader&) = delete;

    // width × height ≥ 1; the crop in pixels of the upright picture, origin
    // top-left. Fails with the "drawing surface" text when a frame of that
    // size cannot be made.
    static VideoResult<std::shared_ptr<FrameReader>> open(const Clip& clip, int width, int height,
                                                          const QRectF& crop);

    // Delivers every instant through `each`. Ends with the cancellation when
    // `cancel` is set (looked at before every frame and after the last) and
    // with the callback's failure when it returns one; none when all went.
    std::optional<VideoFailure> read(const QList<double>& times, const Each& each,
                                     const std::atomic_bool* cancel = nullptr);

    int width() const { return m_width; }
    int height() const { return m_height; }
    QRectF crop() const { return m_crop; }
    // Where the whole upright picture lands so that the crop fills the frame,
    // measured from the frame's bottom-left corner, y up.
    QRectF drawRect() const { return m_drawRect; }
    // The largest picture the frames need: the whole upright picture at the
    // crop's scale, rounded up.
    QSize maximumSize() const { return m_maximumSize; }

    static QString surfaceError(int width, int height);
    static QRectF drawRect(const QSizeF& picture, int width, int height, const QRectF& crop);
    static QSize maximumSize(const QSizeF& picture, int width, int height, const QRectF& crop);

private:
    FrameReader() = default;

    int m_width = 0;
    int m_height = 0;
    QRectF m_crop;
    QRectF m_drawRect;
    QSize m_maximumSize;
    std::unique_ptr<Platform::VideoFrameReader> m_reader;
};

} // namespace Loopra
