#include "Platform/Image/WebpScaledFrame.h"

#include <QScopeGuard>

#include <webp/decode.h>
#include <webp/demux.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace Platform {
namespace {

[[noreturn]] void undecodable() { throw vips::VError("The WebP's picture does not decode."); }

// A length on the canvas scaled and rounded as libvips's loader rounds it.
int scaled(int length, double scale) { return scale == 1.0 ? length : int(std::lround(length * scale)); }

} // namespace

vips::VImage WebpScaledFrame::decode(const vips::VImage& header, double scale, const void* bytes, std::size_t length)
{
    const int bands = header.bands();
    if (!bytes || length == 0 || (bands != 3 && bands != 4) || header.format() != VIPS_FORMAT_UCHAR)
        undecodable();
    WebPData data{static_cast<const uint8_t*>(bytes), length};
    const std::unique_ptr<WebPDemuxer, decltype(&WebPDemuxDelete)> demuxer(WebPDemux(&data), WebPDemuxDelete);
    if (!demuxer)
        undecodable();
    WebPIterator frame{};
    const auto release = qScopeGuard([&frame] { WebPDemuxReleaseIterator(&frame); });
    if (!WebPDemuxGetFrame(demuxer.get(), 1, &frame))
        undecodable();

    // The canvas at the scale, not the header's size: libvips 8.14 does not
    // scale an animation on load when any of its frames leaves part of the
    // canvas out, as animation tools write every frame after the first.
    const int width = scaled(int(WebPDemuxGetI(demuxer.get(), WEBP_FF_CANVAS_WIDTH)), scale);
    const int height = scaled(int(WebPDemuxGetI(demuxer.get(), WEBP_FF_CANVAS_HEIGHT)), scale);
    // An animation's first frame may cover part of the canvas only. One that
    // scales below a pixel is decoded to one, so that it is seen to decode.
    const int left = scaled(frame.x_offset, scale);
    const int top = scaled(frame.y_offset, scale);
    const int frameWidth = std::max(1, scaled(frame.width, scale));
    const int frameHeight = std::max(1, scaled(frame.height, scale));
    if (width < 1 || height < 1)
        undecodable();
    // A memory picture with every field of the header but its size,
    // libvips's own fields (an ICC profile, the orientation) among them.
    vips::VImage picture(vips_image_new_memory());
    VipsImage* const canvas = picture.get_image();
    if (vips_image_pipelinev(canvas, VIPS_DEMAND_STYLE_THINSTRIP, header.get_image(), nullptr) != 0)
        throw vips::VError();
    canvas->Xsize = width;
    canvas->Ysize = height;
    if (vips_image_write_prepare(canvas) != 0)
        throw vips::VError();

    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
        undecodable();
    config.options.use_threads = 1;
    if (scale != 1.0) {
        config.options.use_scaling = 1;
        config.options.scaled_width = frameWidth;
        config.options.scaled_height = frameHeight;
    }
    const auto freeOutput = qScopeGuard([&config] { WebPFreeDecBuffer(&config.output); });
    // A frame that is the whole canvas (every still picture) is decoded
    // straight into it.
    const bool whole = left == 0 && top == 0 && frameWidth == width && frameHeight == height;
    config.output.colorspace = whole && bands == 3 ? MODE_RGB : MODE_RGBA;
    if (whole) {
        config.output.is_external_memory = 1;
        config.output.u.RGBA.rgba = VIPS_IMAGE_ADDR(canvas, 0, 0);
        config.output.u.RGBA.stride = int(VIPS_IMAGE_SIZEOF_LINE(canvas));
        config.output.u.RGBA.size = std::size_t(VIPS_IMAGE_SIZEOF_IMAGE(canvas));
    }
    if (WebPDecode(frame.fragment.bytes, frame.fragment.size, &config) != VP8_STATUS_OK
        || config.output.width != frameWidth || config.output.height != frameHeight)
        undecodable();
    if (whole)
        return picture;

    // The frame on a clear canvas: pixels it leaves clear stay clear.
    std::memset(VIPS_IMAGE_ADDR(canvas, 0, 0), 0, VIPS_IMAGE_SIZEOF_IMAGE(canvas));
    const WebPRGBABuffer& rgba = config.output.u.RGBA;
    const int firstColumn = std::max(0, -left);
    const int lastColumn = std::min(frameWidth, width - left);
    const int firstRow = std::max(0, -top);
    const int lastRow = std::min(frameHeight, height - top);
    for (int row = firstRow; row < lastRow; ++row) {
        const uint8_t* from = rgba.rgba + std::size_t(row) * std::size_t(rgba.stride) + std::size_t(firstColumn) * 4;
        VipsPel* to = VIPS_IMAGE_ADDR(canvas, left + firstColumn, top + row);
        if (bands == 4) {
            std::memcpy(to, from, std::size_t(lastColumn - firstColumn) * 4);
            continue;
        }
        for (int column = firstColumn; column < lastColumn; ++column, from += 4, to += 3)
            std::memcpy(to, from, 3);
    }
    return picture;
}

} // namespace Platform
