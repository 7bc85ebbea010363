#include "Platform/Media/FfmpegLibraries.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <QtGlobal>

#include <array>
#include <string>

#include <dlfcn.h>

// Every FFmpeg function the program calls, with the library that exports it,
// its result, its parameters as FFmpeg's headers declare them and the names
// passed on. Defining these with the headers in view makes the compiler reject
// any signature that differs from FFmpeg's own. A new call to another FFmpeg
// function fails to link until it is added here.
#define KESP_FFMPEG_FUNCTIONS(X) \
    X(avcodec, AVPacket *, av_packet_alloc, (void), ()) \
    X(avcodec, void, av_packet_free, (AVPacket **pkt), (pkt)) \
    X(avcodec, void, av_packet_rescale_ts, (AVPacket *pkt, AVRational tb_src, AVRational tb_dst), (pkt, tb_src, tb_dst)) \
    X(avcodec, void, av_packet_unref, (AVPacket *pkt), (pkt)) \
    X(avcodec, AVCodecContext *, avcodec_alloc_context3, (const AVCodec *codec), (codec)) \
    X(avcodec, const AVCodec *, avcodec_find_decoder, (enum AVCodecID id), (id)) \
    X(avcodec, const AVCodec *, avcodec_find_encoder, (enum AVCodecID id), (id)) \
    X(avcodec, const AVCodec *, avcodec_find_encoder_by_name, (const char *name), (name)) \
    X(avcodec, void, avcodec_flush_buffers, (AVCodecContext *avctx), (avctx)) \
    X(avcodec, void, avcodec_free_context, (AVCodecContext **avctx), (avctx)) \
    X(avcodec, const char *, avcodec_get_name, (enum AVCodecID id), (id)) \
    X(avcodec, int, avcodec_open2, (AVCodecContext *avctx, const AVCodec *codec, AVDictionary **options), (avctx, codec, options)) \
    X(avcodec, int, avcodec_parameters_from_context, (AVCodecParameters *par, const AVCodecContext *codec), (par, codec)) \
    X(avcodec, int, avcodec_parameters_to_context, (AVCodecContext *codec, const AVCodecParameters *par), (codec, par)) \
    X(avcodec, const char *, avcodec_profile_name, (enum AVCodecID codec_id, int profile), (codec_id, profile)) \
    X(avcodec, int, avcodec_receive_frame, (AVCodecContext *avctx, AVFrame *frame), (avctx, frame)) \
    X(avcodec, int, avcodec_receive_packet, (AVCodecContext *avctx, AVPacket *avpkt), (avctx, avpkt)) \
    X(avcodec, int, avcodec_send_frame, (AVCodecContext *avctx, const AVFrame *frame), (avctx, frame)) \
    X(avcodec, int, avcodec_send_packet, (AVCodecContext *avctx, const AVPacket *avpkt), (avctx, avpkt)) \
    X(avfilter, int, av_buffersink_get_frame, (AVFilterContext *ctx, AVFrame *frame), (ctx, frame)) \
    X(avfilter, void, av_buffersink_set_frame_size, (AVFilterContext *ctx, unsigned frame_size), (ctx, frame_size)) \
    X(avfilter, int, av_buffersrc_add_frame, (AVFilterContext *ctx, AVFrame *frame), (ctx, frame)) \
    X(avfilter, int, av_buffersrc_add_frame_flags, (AVFilterContext *buffer_src, AVFrame *frame, int flags), (buffer_src, frame, flags)) \
    X(avfilter, const AVFilter *, avfilter_get_by_name, (const char *name), (name)) \
    X(avfilter, AVFilterGraph *, avfilter_graph_alloc, (void), ()) \
    X(avfilter, int, avfilter_graph_config, (AVFilterGraph *graphctx, void *log_ctx), (graphctx, log_ctx)) \
    X(avfilter, int, avfilter_graph_create_filter, (AVFilterContext **filt_ctx, const AVFilter *filt, const char *name, const char *args, void *opaque, AVFilterGraph *graph_ctx), (filt_ctx, filt, name, args, opaque, graph_ctx)) \
    X(avfilter, void, avfilter_graph_free, (AVFilterGraph **graph), (graph)) \
    X(avfilter, int, avfilter_graph_parse_ptr, (AVFilterGraph *graph, const char *filters, AVFilterInOut **inputs, AVFilterInOut **outputs, void *log_ctx), (graph, filters, inputs, outputs, log_ctx)) \
    X(avfilter, AVFilterInOut *, avfilter_inout_alloc, (void), ()) \
    X(avfilter, void, avfilter_inout_free, (AVFilterInOut **inout), (inout)) \
    X(avformat, int, av_index_search_timestamp, (AVStream *st, int64_t timestamp, int flags), (st, timestamp, flags)) \
    X(avformat, int, av_interleaved_write_frame, (AVFormatContext *s, AVPacket *pkt), (s, pkt)) \
    X(avformat, int, av_read_frame, (AVFormatContext *s, AVPacket *pkt), (s, pkt)) \
    X(avformat, int, av_seek_frame, (AVFormatContext *s, int stream_index, int64_t timestamp, int flags), (s, stream_index, timestamp, flags)) \
    X(avformat, uint8_t *, av_stream_get_side_data, (const AVStream *stream, enum AVPacketSideDataType type, size_t *size), (stream, type, size)) \
    X(avformat, uint8_t *, av_stream_new_side_data, (AVStream *stream, enum AVPacketSideDataType type, size_t size), (stream, type, size)) \
    X(avformat, int, av_write_trailer, (AVFormatContext *s), (s)) \
    X(avformat, int, avformat_alloc_output_context2, (AVFormatContext **ctx, const AVOutputFormat *oformat, const char *format_name, const char *filename), (ctx, oformat, format_name, filename)) \
    X(avformat, void, avformat_close_input, (AVFormatContext **s), (s)) \
    X(avformat, int, avformat_find_stream_info, (AVFormatContext *ic, AVDictionary **options), (ic, options)) \
    X(avformat, void, avformat_free_context, (AVFormatContext *s), (s)) \
    X(avformat, int, avformat_index_get_entries_count, (const AVStream *st), (st)) \
    X(avformat, const AVIndexEntry *, avformat_index_get_entry, (AVStream *st, int idx), (st, idx)) \
    X(avformat, AVStream *, avformat_new_stream, (AVFormatContext *s, const AVCodec *c), (s, c)) \
    X(avformat, int, avformat_open_input, (AVFormatContext **ps, const char *url, const AVInputFormat *fmt, AVDictionary **options), (ps, url, fmt, options)) \
    X(avformat, int, avformat_write_header, (AVFormatContext *s, AVDictionary **options), (s, options)) \
    X(avformat, int, avio_closep, (AVIOContext **s), (s)) \
    X(avformat, int, avio_open, (AVIOContext **s, const char *url, int flags), (s, url, flags)) \
    X(avutil, void, av_audio_fifo_free, (AVAudioFifo *af), (af)) \
    X(avutil, int, av_channel_layout_copy, (AVChannelLayout *dst, const AVChannelLayout *src), (dst, src)) \
    X(avutil, void, av_channel_layout_default, (AVChannelLayout *ch_layout, int nb_channels), (ch_layout, nb_channels)) \
    X(avutil, int, av_channel_layout_describe, (const AVChannelLayout *channel_layout, char *buf, size_t buf_size), (channel_layout, buf, buf_size)) \
    X(avutil, void, av_channel_layout_uninit, (AVChannelLayout *channel_layout), (channel_layout)) \
    X(avutil, const char *, av_color_primaries_name, (enum AVColorPrimaries primaries), (primaries)) \
    X(avutil, const char *, av_color_space_name, (enum AVColorSpace space), (space)) \
    X(avutil, const char *, av_color_transfer_name, (enum AVColorTransferCharacteristic transfer), (transfer)) \
    X(avutil, void, av_dict_free, (AVDictionary **m), (m)) \
    X(avutil, int, av_dict_set, (AVDictionary **pm, const char *key, const char *value, int flags), (pm, key, value, flags)) \
    X(avutil, AVFrame *, av_frame_alloc, (void), ()) \
    X(avutil, AVFrame *, av_frame_clone, (const AVFrame *src), (src)) \
    X(avutil, void, av_frame_free, (AVFrame **frame), (frame)) \
    X(avutil, int, av_frame_get_buffer, (AVFrame *frame, int align), (frame, align)) \
    X(avutil, int, av_frame_ref, (AVFrame *dst, const AVFrame *src), (dst, src)) \
    X(avutil, void, av_frame_unref, (AVFrame *frame), (frame)) \
    X(avutil, const char *, av_get_sample_fmt_name, (enum AVSampleFormat sample_fmt), (sample_fmt)) \
    X(avutil, void, av_log_set_level, (int level), (level)) \
    X(avutil, int, av_opt_set, (void *obj, const char *name, const char *val, int search_flags), (obj, name, val, search_flags)) \
    X(avutil, int64_t, av_rescale_q, (int64_t a, AVRational bq, AVRational cq), (a, bq, cq)) \
    X(avutil, char *, av_strdup, (const char *s), (s)) \
    X(avutil, int, av_strerror, (int errnum, char *errbuf, size_t errbuf_size), (errnum, errbuf, errbuf_size)) \
    X(swresample, int, swr_alloc_set_opts2, (struct SwrContext **ps, AVChannelLayout *out_ch_layout, enum AVSampleFormat out_sample_fmt, int out_sample_rate, AVChannelLayout *in_ch_layout, enum AVSampleFormat in_sample_fmt, int in_sample_rate, int log_offset, void *log_ctx), (ps, out_ch_layout, out_sample_fmt, out_sample_rate, in_ch_layout, in_sample_fmt, in_sample_rate, log_offset, log_ctx)) \
    X(swresample, int, swr_convert, (struct SwrContext *s, uint8_t **out, int out_count, const uint8_t **in , int in_count), (s, out, out_count, in, in_count)) \
    X(swresample, void, swr_free, (struct SwrContext **s), (s)) \
    X(swresample, int, swr_init, (struct SwrContext *s), (s)) \
    X(swscale, void, sws_freeContext, (struct SwsContext *swsContext), (swsContext)) \
    X(swscale, struct SwsContext *, sws_getCachedContext, (struct SwsContext *context, int srcW, int srcH, enum AVPixelFormat srcFormat, int dstW, int dstH, enum AVPixelFormat dstFormat, int flags, SwsFilter *srcFilter, SwsFilter *dstFilter, const double *param), (context, srcW, srcH, srcFormat, dstW, dstH, dstFormat, flags, srcFilter, dstFilter, param)) \
    X(swscale, const int *, sws_getCoefficients, (int colorspace), (colorspace)) \
    X(swscale, struct SwsContext *, sws_getContext, (int srcW, int srcH, enum AVPixelFormat srcFormat, int dstW, int dstH, enum AVPixelFormat dstFormat, int flags, SwsFilter *srcFilter, SwsFilter *dstFilter, const double *param), (srcW, srcH, srcFormat, dstW, dstH, dstFormat, flags, srcFilter, dstFilter, param)) \
    X(swscale, int, sws_scale, (struct SwsContext *c, const uint8_t *const srcSlice[], const int srcStride[], int srcSliceY, int srcSliceH, uint8_t *const dst[], const int dstStride[]), (c, srcSlice, srcStride, srcSliceY, srcSliceH, dst, dstStride)) \
    X(swscale, int, sws_setColorspaceDetails, (struct SwsContext *c, const int inv_table[4], int srcRange, const int table[4], int dstRange, int brightness, int contrast, int saturation), (c, inv_table, srcRange, table, dstRange, brightness, contrast, saturation))

namespace Platform {
namespace {

using Library = FfmpegLibraries::Library;

constexpr int libraryCount = 6;

std::string ffmpegFileName(const char* stem, int major)
{
    return std::string("lib") + stem + ".so." + std::to_string(major);
}

std::string ffmpegFileName(Library library)
{
    switch (library) {
    case Library::avformat: return ffmpegFileName("avformat", LIBAVFORMAT_VERSION_MAJOR);
    case Library::avcodec: return ffmpegFileName("avcodec", LIBAVCODEC_VERSION_MAJOR);
    case Library::avutil: return ffmpegFileName("avutil", LIBAVUTIL_VERSION_MAJOR);
    case Library::swscale: return ffmpegFileName("swscale", LIBSWSCALE_VERSION_MAJOR);
    case Library::swresample: return ffmpegFileName("swresample", LIBSWRESAMPLE_VERSION_MAJOR);
    case Library::avfilter: return ffmpegFileName("avfilter", LIBAVFILTER_VERSION_MAJOR);
    }
    return {};
}

// The six libraries opened once, and what went wrong if anything did.
struct OpenedLibraries {
    std::array<void*, libraryCount> handles {};
    std::array<std::string, libraryCount> names;
    QString problem;

    OpenedLibraries()
    {
        for (int index = 0; index < libraryCount; ++index) {
            names[index] = ffmpegFileName(Library(index));
            // Local: FFmpeg's symbols are not added to the program's global
            // scope, so libraries loaded later never bind to them by chance.
            handles[index] = ::dlopen(names[index].c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!handles[index] && problem.isEmpty())
                problem = QStringLiteral("FFmpeg's library %1 could not be opened: %2")
                              .arg(QString::fromStdString(names[index]), QString::fromUtf8(::dlerror()));
        }
        if (!problem.isEmpty())
            return;
#define KESP_FFMPEG_CHECK(library, result, name, parameters, arguments)                                       \
        if (problem.isEmpty() && !::dlsym(handles[int(Library::library)], #name))                               \
            problem = QStringLiteral("FFmpeg's library %1 has no function %2.")                                 \
                          .arg(QString::fromStdString(names[int(Library::library)]), QStringLiteral(#name));
        KESP_FFMPEG_FUNCTIONS(KESP_FFMPEG_CHECK)
#undef KESP_FFMPEG_CHECK
    }
};

const OpenedLibraries& opened()
{
    static const OpenedLibraries libraries;
    return libraries;
}

} // namespace

QString FfmpegLibraries::problem()
{
    return opened().problem;
}

QString FfmpegLibraries::fileName(Library library)
{
    return QString::fromStdString(ffmpegFileName(library));
}

void* FfmpegLibraries::function(Library library, const char* name)
{
    const OpenedLibraries& libraries = opened();
    void* const handle = libraries.handles[int(library)];
    void* const address = handle ? ::dlsym(handle, name) : nullptr;
    if (!address)
        qFatal("FFmpeg's function %s is not available from %s: %s", name, libraries.names[int(library)].c_str(),
               qPrintable(libraries.problem));
    return address;
}

} // namespace Platform

// The forwarders. Each finds its real function on its first call (a local
// static: once, thread-safe) and is hidden, so it is never exported from the
// program for another library to bind to.
#define KESP_FFMPEG_FORWARDER(library, result, name, parameters, arguments)                                    \
    extern "C" __attribute__((visibility("hidden"))) result name parameters                                    \
    {                                                                                                          \
        static const auto real = reinterpret_cast<decltype(&name)>(                                            \
            Platform::FfmpegLibraries::function(Platform::FfmpegLibraries::Library::library, #name));          \
        return real arguments;                                                                                 \
    }
KESP_FFMPEG_FUNCTIONS(KESP_FFMPEG_FORWARDER)
#undef KESP_FFMPEG_FORWARDER
