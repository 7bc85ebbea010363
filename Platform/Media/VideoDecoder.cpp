#include "Platform/Media/VideoDecoder.h"

#include <QThread>

#include <algorithm>
#include <limits>

namespace Platform {

VideoDecoder::VideoDecoder(MediaInput input)
    : m_input(std::move(input)), m_packet(makePacket()), m_held(makeFrame()), m_ahead(makeFrame())
{
}

VideoDecoder::~VideoDecoder() = default;

std::unique_ptr<VideoDecoder> VideoDecoder::open(const QString& path, QString* error)
{
    auto input = MediaInput::open(path, error);
    if (!input)
        return nullptr;
    auto fail = [&](const QString& text) -> std::unique_ptr<VideoDecoder> {
        if (error)
            *error = text;
        return nullptr;
    };
    AVStream* stream = input->videoStream();
    if (!stream)
        return fail(QStringLiteral("The file has no video stream."));
    CodecContextOwner codec =
        MediaInput::openDecoder(stream, QStringLiteral("video"), std::clamp(QThread::idealThreadCount(), 1, 8), error);
    if (!codec)
        return nullptr;

    std::unique_ptr<VideoDecoder> decoder(new VideoDecoder(std::move(*input)));
    decoder->m_codec = std::move(codec);
    // Every other stream is skipped by the demuxer, not read and dropped.
    decoder->m_input.readOnly(decoder->m_input.videoIndex());
    return decoder;
}

double VideoDecoder::timeOf(const AVFrame* frame) const
{
    int64_t stamp = frame->best_effort_timestamp;
    if (stamp == AV_NOPTS_VALUE)
        stamp = frame->pts;
    if (stamp == AV_NOPTS_VALUE)
        return m_lastStamp;
    return m_input.seconds(stamp, stream()->time_base);
}

bool VideoDecoder::decodeNext()
{
    AVCodecContext* context = m_codec.get();
    AVFormatContext* format = m_input.format();
    for (;;) {
        const int received = avcodec_receive_frame(context, m_ahead.get());
        if (received == 0) {
            m_aheadTime = timeOf(m_ahead.get());
            m_lastStamp = m_aheadTime;
            m_hasAhead = true;
            return true;
        }
        if (received == AVERROR_EOF)
            return false;
        if (received != AVERROR(EAGAIN)) {
            m_error = mediaErrorText(received);
            return false;
        }
        if (m_draining)
            return false;
        const int read = av_read_frame(format, m_packet.get());
        if (read < 0) {
            if (read != AVERROR_EOF)
                m_error = mediaErrorText(read);
            m_draining = true;
            avcodec_send_packet(context, nullptr);
            continue;
        }
        if (m_packet->stream_index == m_input.videoIndex()) {
            const int sent = avcodec_send_packet(context, m_packet.get());
            // A damaged packet is passed over; the decoder picks up at the next one.
            if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA)
                m_error = mediaErrorText(sent);
        }
        av_packet_unref(m_packet.get());
    }
}

bool VideoDecoder::seek(double seconds)
{
    AVStream* video = stream();
    const int64_t target = m_input.ticks(std::max(seconds, 0.0), video->time_base);
    int code = av_seek_frame(m_input.format(), m_input.videoIndex(), target, AVSEEK_FLAG_BACKWARD);
    if (code < 0)
        code = av_seek_frame(m_input.format(), m_input.videoIndex(), std::numeric_limits<int64_t>::min() / 2,
                             AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
    avcodec_flush_buffers(m_codec.get());
    m_hasHeld = m_hasAhead = false;
    m_draining = m_ended = false;
    m_started = true;
    return code >= 0;
}

double VideoDecoder::nextFrameTime() const
{
    return m_hasAhead ? m_aheadTime : std::numeric_limits<double>::max();
}

const AVFrame* VideoDecoder::at(double seconds)
{
    AVStream* video = stream();
    const double known = m_hasAhead ? m_aheadTime : (m_hasHeld ? m_heldTime : -1.0);
    bool wantSeek = (m_hasHeld && seconds < m_heldTime) || (!m_started && seconds > 0);
    if (!wantSeek && m_started && seconds > known && !m_ended) {
        // Ahead of where decoding stands: seek when a key frame lies between.
        const int index = av_index_search_timestamp(video, m_input.ticks(seconds, video->time_base), AVSEEK_FLAG_BACKWARD);
        if (index >= 0) {
            if (const AVIndexEntry* entry = avformat_index_get_entry(video, index))
                wantSeek = m_input.seconds(entry->timestamp, video->time_base) > known + 0.001;
        }
    }
    m_started = true;
    if (wantSeek) {
        // A key frame's picture may come after its decoding time; step further
        // back until the first decoded picture is not later than asked.
        for (double back : {0.0, 1.0, 3.0, 10.0}) {
            seek(seconds - back);
            if (!decodeNext()) {
                m_ended = true;
                break;
            }
            if (m_aheadTime <= seconds || seconds - back <= 0)
                break;
        }
    }
    for (;;) {
        if (m_hasAhead) {
            if (m_aheadTime > seconds && m_hasHeld)
                break;
            if (m_aheadTime > seconds && !m_hasHeld)
                break;  // asked before the first frame
            std::swap(m_held, m_ahead);
            m_heldTime = m_aheadTime;
            m_hasHeld = true;
            m_hasAhead = false;
        }
        if (m_ended)
            break;
        if (!decodeNext())
            m_ended = true;
    }
    if (m_hasHeld)
        return m_held.get();
    if (m_hasAhead) {
        m_heldTime = m_aheadTime;
        return m_ahead.get();
    }
    return nullptr;
}

} // namespace Platform
