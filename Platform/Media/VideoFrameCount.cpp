#include "Platform/Media/VideoFrameCount.h"

#include "Platform/Media/MediaInput.h"
#include "Platform/Media/MediaOwners.h"

#include <QThread>

#include <algorithm>

namespace Platform {

std::optional<qint64> VideoFrameCount::count(const QString& path, QString* error)
{
    auto input = MediaInput::open(path, error);
    if (!input)
        return std::nullopt;
    auto fail = [&](const QString& text) -> std::optional<qint64> {
        if (error)
            *error = text;
        return std::nullopt;
    };
    AVStream* stream = input->videoStream();
    if (!stream)
        return fail(QStringLiteral("The file has no video stream."));
    const CodecContextOwner context = MediaInput::openDecoder(
        stream, QStringLiteral("video"), std::clamp(QThread::idealThreadCount(), 1, 4), error);
    if (!context)
        return std::nullopt;

    PacketOwner packet = makePacket();
    FrameOwner frame = makeFrame();
    qint64 frames = 0;
    auto drain = [&] {
        while (avcodec_receive_frame(context.get(), frame.get()) >= 0) {
            ++frames;
            av_frame_unref(frame.get());
        }
    };
    while (av_read_frame(input->format(), packet.get()) >= 0) {
        if (packet->stream_index == input->videoIndex()) {
            // A packet the decoder refuses ends the count where it stands.
            if (avcodec_send_packet(context.get(), packet.get()) < 0) {
                av_packet_unref(packet.get());
                break;
            }
            drain();
        }
        av_packet_unref(packet.get());
    }
    avcodec_send_packet(context.get(), nullptr);
    drain();
    return frames;
}

} // namespace Platform
