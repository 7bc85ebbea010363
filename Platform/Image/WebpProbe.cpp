#include "Platform/Image/WebpProbe.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <memory>

namespace Platform {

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
