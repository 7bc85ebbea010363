#pragma once

// Small owners for FFmpeg's objects, one per object kind, so that every early
// return in the media code frees what it made. Used inside Platform/Media only;
// the public media services speak Qt types.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <QString>

#include <memory>

namespace Platform {

struct InputFormatCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
// A demuxer opened with avformat_open_input.
using InputFormatOwner = std::unique_ptr<AVFormatContext, InputFormatCloser>;

struct OutputFormatCloser {
    void operator()(AVFormatContext* context) const
    {
        if (context->pb && context->oformat && !(context->oformat->flags & AVFMT_NOFILE))
            avio_closep(&context->pb);
        avformat_free_context(context);
    }
};
// A muxer made with avformat_alloc_output_context2, with its file if opened.
using OutputFormatOwner = std::unique_ptr<AVFormatContext, OutputFormatCloser>;

struct CodecContextCloser {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
using CodecContextOwner = std::unique_ptr<AVCodecContext, CodecContextCloser>;

struct FrameCloser {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using FrameOwner = std::unique_ptr<AVFrame, FrameCloser>;

struct PacketCloser {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
using PacketOwner = std::unique_ptr<AVPacket, PacketCloser>;

struct ScalerCloser {
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};
using ScalerOwner = std::unique_ptr<SwsContext, ScalerCloser>;

struct ResamplerCloser {
    void operator()(SwrContext* context) const { swr_free(&context); }
};
using ResamplerOwner = std::unique_ptr<SwrContext, ResamplerCloser>;

struct FilterGraphCloser {
    void operator()(AVFilterGraph* graph) const { avfilter_graph_free(&graph); }
};
using FilterGraphOwner = std::unique_ptr<AVFilterGraph, FilterGraphCloser>;

struct AudioFifoCloser {
    void operator()(AVAudioFifo* fifo) const { av_audio_fifo_free(fifo); }
};
using AudioFifoOwner = std::unique_ptr<AVAudioFifo, AudioFifoCloser>;

inline FrameOwner makeFrame() { return FrameOwner(av_frame_alloc()); }
inline PacketOwner makePacket() { return PacketOwner(av_packet_alloc()); }

// FFmpeg's words for an error code ("Invalid data found when processing input").
QString mediaErrorText(int code);

// Quietens FFmpeg's console chatter (encoder statistics, probing notes) once
// per process; real errors still reach the caller as return codes.
void quietMediaLogs();

} // namespace Platform
