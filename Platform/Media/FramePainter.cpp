#include "Platform/Media/FramePainter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Platform {
namespace {

int colourCoefficients(AVColorSpace space)
{
    switch (space) {
    case AVCOL_SPC_BT709:
        return SWS_CS_ITU709;
    case AVCOL_SPC_FCC:
        return SWS_CS_FCC;
    case AVCOL_SPC_SMPTE240M:
        return SWS_CS_SMPTE240M;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
        return SWS_CS_BT2020;
    default:
        return SWS_CS_DEFAULT;  // BT.601, FFmpeg's own assumption for untagged video
    }
}

bool fullRange(const AVFrame* frame)
{
    switch (frame->format) {
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUVJ444P:
    case AV_PIX_FMT_YUVJ440P:
        return true;
    default:
        return frame->color_range == AVCOL_RANGE_JPEG;
    }
}

// The deprecated full-range formats carry their range in the name; swscale
// wants the plain format with the range given apart.
AVPixelFormat plainFormat(int format)
{
    switch (format) {
    case AV_PIX_FMT_YUVJ420P:
        return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P:
        return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P:
        return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P:
        return AV_PIX_FMT_YUV440P;
    default:
        return static_cast<AVPixelFormat>(format);
    }
}

} // namespace

FramePainter::FramePainter(QSize natural, const QTransform& transform)
    : m_natural(natural),
      m_turn(transform.m11(), transform.m12(), transform.m21(), transform.m22(), 0, 0)
{
    const QRectF shown = m_turn.mapRect(QRectF(QPointF(0, 0), QSizeF(natural)));
    m_oriented = QSize(static_cast<int>(std::lround(shown.width())), static_cast<int>(std::lround(shown.height())));
    m_swapsAxes = std::abs(m_turn.m11()) < std::abs(m_turn.m12());
}

QImage FramePainter::paint(const AVFrame* frame, const QRectF& crop, const QSize& size)
{
    if (size.isEmpty() || crop.width() <= 0 || crop.height() <= 0)
        return {};
    const double sx = size.width() / crop.width();
    const double sy = size.height() / crop.height();
    // Scale in the stored orientation to just the pixels the output needs.
    const double alongX = m_swapsAxes ? sy : sx;
    const double alongY = m_swapsAxes ? sx : sy;
    const int width = std::max(1, static_cast<int>(std::lround(frame->width * alongX)));
    const int height = std::max(1, static_cast<int>(std::lround(frame->height * alongY)));

    const AVPixelFormat source = plainFormat(frame->format);
    m_scaler.reset(sws_getCachedContext(m_scaler.release(), frame->width, frame->height, source, width, height,
                                        AV_PIX_FMT_RGB0, SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT,
                                        nullptr, nullptr, nullptr));
    if (!m_scaler)
        return {};
    const int* inTable = sws_getCoefficients(colourCoefficients(frame->colorspace));
    const int* outTable = sws_getCoefficients(SWS_CS_DEFAULT);
    sws_setColorspaceDetails(m_scaler.get(), inTable, fullRange(frame) ? 1 : 0, outTable, 1, 0, 1 << 16, 1 << 16);

    QImage stored(width, height, QImage::Format_RGBX8888);
    if (stored.isNull())
        return {};
    uint8_t* planes[1] = {stored.bits()};
    const int strides[1] = {static_cast<int>(stored.bytesPerLine())};
    sws_scale(m_scaler.get(), frame->data, frame->linesize, 0, frame->height, planes, strides);

    const QImage upright = m_turn.isIdentity() ? stored : stored.transformed(m_turn);
    QImage out(size, QImage::Format_RGBX8888);
    if (out.isNull())
        return {};
    out.fill(Qt::black);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF whole(-crop.x() * sx, -crop.y() * sy, m_oriented.width() * sx, m_oriented.height() * sy);
    if (upright.size() == whole.size().toSize() && whole.topLeft() == whole.topLeft().toPoint())
        painter.drawImage(whole.topLeft().toPoint(), upright);
    else
        painter.drawImage(whole, upright);
    painter.end();
    return out;
}

} // namespace Platform
