#include "Platform/Media/SoundPipe.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <algorithm>

namespace Platform {

SoundPipe::SoundPipe(MediaInput input)
    : m_input(std::move(input)), m_packet(makePacket()), m_decoded(makeFrame()), m_out(makeFrame())
{
}

SoundPipe::~SoundPipe() { av_channel_layout_uninit(&m_layout); }

std::unique_ptr<SoundPipe> SoundPipe::open(const QString& path, const Shape& shape, QString* error)
{
    auto input = MediaInput::open(path, error);
    if (!input)
        return nullptr;
    auto fail = [&](const QString& text) -> std::unique_ptr<SoundPipe> {
        if (error)
            *error = text;
        return nullptr;
    };
    AVStream* stream = input->audioStream();
    if (!stream)
        return fail(QStringLiteral("The file has no sound."));
    CodecContextOwner codec = MediaInput::openDecoder(stream, QStringLiteral("sound"), 0, error);
    if (!codec)
        return nullptr;

    std::unique_ptr<SoundPipe> pipe(new SoundPipe(std::move(*input)));
    pipe->m_codec = std::move(codec);
    AVCodecContext* context = pipe->m_codec.get();
    if (context->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        const int count = context->ch_layout.nb_channels;
        av_channel_layout_uninit(&context->ch_layout);
        av_channel_layout_default(&context->ch_layout, count);
    }

    pipe->m_input.readOnly(pipe->m_input.audioIndex());
    AVFormatContext* format = pipe->m_input.format();
    if (shape.from > 0.5) {
        // Land at or before the start; the trim filter cuts the rest exactly.
        av_seek_frame(format, pipe->m_input.audioIndex(), pipe->m_input.ticks(shape.from - 0.5, stream->time_base),
                      AVSEEK_FLAG_BACKWARD);
    }
    pipe->m_to = shape.to;
    if (!pipe->buildGraph(shape))
        return fail(pipe->m_error);
    return pipe;
}

bool SoundPipe::buildGraph(const Shape& shape)
{
    AVCodecContext* context = m_codec.get();
    AVStream* stream = m_input.audioStream();
    m_graph.reset(avfilter_graph_alloc());
    if (!m_graph) {
        m_error = mediaErrorText(AVERROR(ENOMEM));
        return false;
    }
    char layoutName[128] = {};
    av_channel_layout_describe(&context->ch_layout, layoutName, sizeof layoutName);
    const QString sourceArgs = QStringLiteral("time_base=%1/%2:sample_rate=%3:sample_fmt=%4:channel_layout=%5")
                                   .arg(stream->time_base.num)
                                   .arg(stream->time_base.den)
                                   .arg(context->sample_rate)
                                   .arg(QString::fromUtf8(av_get_sample_fmt_name(context->sample_fmt)))
                                   .arg(QString::fromUtf8(layoutName));
    int code = avfilter_graph_create_filter(&m_source, avfilter_get_by_name("abuffer"), "in",
                                            sourceArgs.toUtf8().constData(), nullptr, m_graph.get());
    if (code >= 0)
        code = avfilter_graph_create_filter(&m_sink, avfilter_get_by_name("abuffersink"), "out", nullptr, nullptr,
                                            m_graph.get());
    if (code < 0) {
        m_error = mediaErrorText(code);
        return false;
    }

    // Trim on the stream's own timestamps, then count from zero.
    const double origin = m_input.origin();
    QString chain = QStringLiteral("atrim=start=%1:end=%2,asetpts=PTS-STARTPTS")
                        .arg(shape.from + origin, 0, 'f', 6)
                        .arg(shape.to + origin, 0, 'f', 6);
    if (std::abs(shape.tempo - 1.0) > 1e-9)
        chain += QStringLiteral(",atempo=%1").arg(shape.tempo, 0, 'f', 6);
    chain += QStringLiteral(",aresample=%1,aformat=sample_fmts=fltp:sample_rates=%1:channel_layouts=%2")
                 .arg(shape.sampleRate)
                 .arg(shape.channels == 1 ? QStringLiteral("mono") : QStringLiteral("stereo"));

    AVFilterInOut* outputs = avfilter_inout_alloc();
    AVFilterInOut* inputs = avfilter_inout_alloc();
    outputs->name = av_strdup("in");
    outputs->filter_ctx = m_source;
    outputs->pad_idx = 0;
    outputs->next = nullptr;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = m_sink;
    inputs->pad_idx = 0;
    inputs->next = nullptr;
    code = avfilter_graph_parse_ptr(m_graph.get(), chain.toUtf8().constData(), &inputs, &outputs, nullptr);
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    if (code >= 0)
        code = avfilter_graph_config(m_graph.get(), nullptr);
    if (code < 0) {
        m_error = mediaErrorText(code);
        return false;
    }
    av_buffersink_set_frame_size(m_sink, static_cast<unsigned>(std::max(1, shape.frameSize)));
    av_channel_layout_default(&m_layout, shape.channels == 1 ? 1 : 2);
    return true;
}

bool SoundPipe::feed()
{
    AVCodecContext* context = m_codec.get();
    AVStream* stream = m_input.audioStream();
    for (;;) {
        const int received = avcodec_receive_frame(context, m_decoded.get());
        if (received == 0) {
            // Past the range's end nothing more is needed.
            if (m_decoded->pts != AV_NOPTS_VALUE && m_input.seconds(m_decoded->pts, stream->time_base) > m_to + 0.1)
                m_inputDone = true;
            const int code = av_buffersrc_add_frame_flags(m_source, m_inputDone ? nullptr : m_decoded.get(), 0);
            av_frame_unref(m_decoded.get());
            if (code < 0 && code != AVERROR_EOF) {
                m_error = mediaErrorText(code);
                return false;
            }
            return true;
        }
        if (received == AVERROR_EOF) {
            m_inputDone = true;
            return endInput();
        }
        if (received != AVERROR(EAGAIN)) {
            m_error = mediaErrorText(received);
            return false;
        }
        if (m_decoderDrained) {
            m_inputDone = true;
            return endInput();
        }
        const int read = av_read_frame(m_input.format(), m_packet.get());
        if (read < 0) {
            m_decoderDrained = true;
            avcodec_send_packet(context, nullptr);
            continue;
        }
        if (m_packet->stream_index == m_input.audioIndex()) {
            const int sent = avcodec_send_packet(context, m_packet.get());
            if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA) {
                av_packet_unref(m_packet.get());
                m_error = mediaErrorText(sent);
                return false;
            }
        }
        av_packet_unref(m_packet.get());
    }
}

bool SoundPipe::endInput()
{
    if (const int code = av_buffersrc_add_frame_flags(m_source, nullptr, 0); code < 0 && code != AVERROR_EOF) {
        m_error = mediaErrorText(code);
        return false;
    }
    return true;
}

AVFrame* SoundPipe::next()
{
    for (;;) {
        av_frame_unref(m_out.get());
        const int code = av_buffersink_get_frame(m_sink, m_out.get());
        if (code >= 0)
            return m_out.get();
        if (code == AVERROR_EOF)
            return nullptr;
        if (code != AVERROR(EAGAIN)) {
            m_error = mediaErrorText(code);
            return nullptr;
        }
        if (m_inputDone)
            return nullptr;
        if (!feed())
            return nullptr;
    }
}

} // namespace Platform
