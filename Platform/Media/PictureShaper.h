#pragma once

#include "Platform/Media/MediaOwners.h"

#include <QRectF>
#include <QSize>
#include <QString>
#include <QTransform>

namespace Platform {

// Turns decoded frames into an encoder's pictures with libavfilter: upright
// (the display transform as quarter turns and flips), cropped, scaled to the
// output size in BT.709 video range, 4:2:0. Internal to Platform/Media.
class PictureShaper {
public:
    PictureShaper(const QTransform& display, const QRectF& crop, QSize output, int fps);

    // The shaped picture, or null on failure (see error()). Valid until the next call.
    AVFrame* shape(const AVFrame* decoded);
    QString error() const { return m_error; }

    // The filter chain used, as FFmpeg's filter syntax, for a source of the
    // given stored size (the benchmark hands the same chain to the ffmpeg command).
    QString chain(QSize stored) const;

private:
    bool build(const AVFrame* decoded);

    QTransform m_display;
    QRectF m_crop;
    QSize m_output;
    int m_fps;
    FilterGraphOwner m_graph;
    AVFilterContext* m_source = nullptr;
    AVFilterContext* m_sink = nullptr;
    int m_width = 0;
    int m_height = 0;
    int m_format = -1;
    FrameOwner m_out;
    QString m_error;
};

} // namespace Platform
