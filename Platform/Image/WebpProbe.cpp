#include "Platform/Image/WebpProbe.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <memory>
#include <string_view>

namespace Platform {

bool WebpProbe::decodes(const vips::VImage& picture, const vips::VSource& source)
{
    const char* loader = nullptr;
    if (vips_image_get_typeof(picture.get_image(), VIPS_META_LOADER) == 0
        || vips_image_get_string(picture.get_image(), VIPS_META_LOADER, &loader) != 0 || !loader
        || !std::string_view(loader).starts_with("webpload"))
        return true;
    // The bytes libvips took in whole to read the header, and decodes.
    size_t length = 0;
    const void* bytes = vips_source_map(source.get_source(), &length);
    return firstFrameDecodes(bytes, length);
}

bool WebpProbe::firstFrameDecodes(const void* bytes, std::size_t length)
{
    if (!bytes || length == 0)
        return false;
    WebPData data{static_cast<const uint8_t*>(bytes), length};
    const std::unique_ptr<WebPDemuxer, decltype(&WebPDemuxDelete)> demuxer(WebPDemux(&data), WebPDemuxDelete);
    if (!demuxer)
        return false;
    WebPIterator frame{};
    if (!WebPDemuxGetFrame(demuxer.get(), 1, &frame))
        return false;
    const bool hasNext = WebPDemuxGetI(demuxer.get(), WEBP_FF_FRAME_COUNT) > 1;
    WebPDecoderConfig config;
    bool decodes = WebPInitDecoderConfig(&config) != 0;
    if (decodes) {
        config.output.colorspace = MODE_RGBA;
        decodes = WebPDecode(frame.fragment.bytes, frame.fragment.size, &config) == VP8_STATUS_OK;
        WebPFreeDecBuffer(&config.output);
    }
    if (decodes && hasNext)
        decodes = WebPDemuxNextFrame(&frame) != 0;
    WebPDemuxReleaseIterator(&frame);
    return decodes;
}

} // namespace Platform
