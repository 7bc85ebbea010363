#pragma once

#include "Platform/Media/MediaOwners.h"

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QTransform>

namespace Platform {

// Turns decoded frames into upright RGBX pictures: scales in the stored
// orientation with swscale (the right colour matrix and range), turns the
// result with the display transform, and places the crop. Internal to
// Platform/Media.
class FramePainter {
public:
    FramePainter(QSize natural, const QTransform& transform);

    QSize orientedSize() const { return m_oriented; }
    // `crop` in pixels of the upright picture fills an image of `size`; black
    // where it reaches past the picture. Null image when memory runs out.
    QImage paint(const AVFrame* frame, const QRectF& crop, const QSize& size);

private:
    QSize m_natural;
    QTransform m_turn;  // the display transform without its move
    QSize m_oriented;
    bool m_swapsAxes = false;
    ScalerOwner m_scaler;
};

} // namespace Platform
