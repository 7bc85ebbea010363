#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QTransform>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace Platform {

// Decodes the pictures of a movie's first video stream at asked times.
//
// The picture "at" a time is the one on screen then: the last frame that
// starts at or before it (the first frame for earlier times, the last one for
// later times), so variable frame rates read right. Pictures come upright (the
// stream's display transform applied) and in Format_RGBX8888, whose bytes are
// red, green, blue, 255 per pixel, rows from the top, no padding between rows.
//
// Reading times in increasing order decodes the movie once; a time behind the
// last one, or far enough ahead to pass a key frame, seeks. One reader serves
// one thread.
class VideoFrameReader {
public:
    ~VideoFrameReader();
    VideoFrameReader(const VideoFrameReader&) = delete;
    VideoFrameReader& operator=(const VideoFrameReader&) = delete;

    // None when the file has no video stream that can be decoded; `error` says why.
    static std::unique_ptr<VideoFrameReader> open(const QString& path, QString* error = nullptr);

    QSize naturalSize() const;   // as stored
    QSize orientedSize() const;  // as shown
    QTransform transform() const;
    double duration() const;

    // The whole upright picture at `seconds`, at its own size.
    std::optional<QImage> frame(double seconds);
    // The upright picture at `seconds` drawn so that `crop` (pixels of the
    // upright picture, origin top-left) fills an image of `size`; what the
    // crop reaches past the picture is black.
    std::optional<QImage> frame(double seconds, const QRectF& crop, const QSize& size);

    enum class ReadEnd { finished, stopped, cancelled };
    // Delivers the pictures of `times` in the order given, each through
    // `each(index, picture)`, where a picture that could not be decoded is none.
    // `each` returns false to stop. `cancel` is looked at before every picture.
    ReadEnd read(const QList<double>& times, const QRectF& crop, const QSize& size,
                 const std::function<bool(int, std::optional<QImage>)>& each,
                 const std::atomic_bool* cancel = nullptr);

    // FFmpeg's words for the last decoding problem, if any.
    QString lastError() const;

private:
    struct State;
    explicit VideoFrameReader(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

} // namespace Platform
