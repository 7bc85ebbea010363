#include "Platform/Media/M4aWriter.h"

#include "Platform/Files/PartialFile.h"

#include "Platform/Media/MediaInput.h"
#include "Platform/Media/SoundPipe.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <QFile>

#include <algorithm>

namespace Platform {
namespace {

// AAC's sampling rates; anything else is resampled to the next one up.
int aacRate(int source)
{
    static const int rates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000, 64000, 88200, 96000};
    for (int rate : rates) {
        if (rate >= source)
            return rate;
    }
    return 48000;
}

} // namespace

M4aWriter::Outcome M4aWriter::write(const QString& source, const QString& output, const std::atomic_bool* cancel)
{
    OutputFormatOwner muxer;
    bool fileMade = false;
    int systemError = 0;
    // FFmpeg carries the system's error numbers negated; its own codes lie far beyond them.
    auto noteWrite = [&](int code) {
        const int error = AVUNERROR(code);
        if (code < 0 && error > 0 && error < 4096 && systemError == 0)
            systemError = error;
        return code;
    };
    auto finish = [&](Failure failure, const QString& detail) {
        // Writes go through FFmpeg's buffered output, which keeps the first
        // failure of the disk for later.
        if (failure != Failure::none && muxer && muxer->pb && muxer->pb->error < 0)
            noteWrite(muxer->pb->error);
        muxer.reset();
        if (fileMade && failure != Failure::none)
            QFile::remove(output);
        Outcome outcome;
        outcome.failure = failure;
        outcome.detail = detail;
        outcome.systemError = failure == Failure::failed ? systemError : 0;
        return outcome;
    };

    QString error;
    auto input = MediaInput::open(source, &error);
    if (!input)
        return finish(Failure::noSound, error);
    const AVStream* stream = input->audioStream();
    if (!stream)
        return finish(Failure::noSound, QStringLiteral("The file has no sound."));
    const int channels = stream->codecpar->ch_layout.nb_channels == 1 ? 1 : 2;
    const int rate = aacRate(stream->codecpar->sample_rate > 0 ? stream->codecpar->sample_rate : 44100);

    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec)
        return finish(Failure::cannotEncode, QStringLiteral("No AAC encoder"));
    CodecContextOwner encoder(avcodec_alloc_context3(codec));
    AVCodecContext* context = encoder.get();
    context->sample_rate = rate;
    av_channel_layout_default(&context->ch_layout, channels);
    context->sample_fmt = AV_SAMPLE_FMT_FLTP;
    context->bit_rate = 96000LL * channels;
    context->time_base = AVRational{1, rate};
    context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (const int code = avcodec_open2(context, codec, nullptr); code < 0)
        return finish(Failure::cannotEncode, mediaErrorText(code));

    SoundPipe::Shape shape;
    shape.from = 0;
    shape.to = std::max(input->duration(), 0.0) + 1.0;  // to the end, whatever the header says
    shape.sampleRate = rate;
    shape.channels = channels;
    shape.frameSize = context->frame_size > 0 ? context->frame_size : 1024;
    auto pipe = SoundPipe::open(source, shape, &error);
    if (!pipe)
        return finish(Failure::noSound, error);

    const QByteArray name = QFile::encodeName(output);
    AVFormatContext* raw = nullptr;
    if (const int code = avformat_alloc_output_context2(&raw, nullptr, "ipod", name.constData()); code < 0 || !raw)
        return finish(Failure::failed, mediaErrorText(code));
    muxer.reset(raw);
    AVStream* out = avformat_new_stream(raw, nullptr);
    if (!out)
        return finish(Failure::failed, mediaErrorText(AVERROR(ENOMEM)));
    out->time_base = context->time_base;
    avcodec_parameters_from_context(out->codecpar, context);
    if (const int code = noteWrite(avio_open(&raw->pb, name.constData(), AVIO_FLAG_WRITE)); code < 0)
        return finish(Failure::failed, mediaErrorText(code));
    fileMade = true;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "movflags", "+faststart", 0);
    const int header = noteWrite(avformat_write_header(raw, &options));
    av_dict_free(&options);
    if (header < 0)
        return finish(Failure::failed, mediaErrorText(header));

    PacketOwner packet = makePacket();
    auto drain = [&]() -> int {
        for (;;) {
            const int code = avcodec_receive_packet(context, packet.get());
            if (code == AVERROR(EAGAIN) || code == AVERROR_EOF)
                return 0;
            if (code < 0)
                return code;
            av_packet_rescale_ts(packet.get(), context->time_base, out->time_base);
            packet->stream_index = out->index;
            if (const int written = noteWrite(av_interleaved_write_frame(raw, packet.get())); written < 0)
                return written;
        }
    };

    int64_t written = 0;
    while (AVFrame* frame = pipe->next()) {
        if ((cancel && cancel->load()) || PartialFile::quitting())
            return finish(Failure::cancelled, {});
        frame->pts = written;
        written += frame->nb_samples;
        if (const int code = avcodec_send_frame(context, frame); code < 0)
            return finish(Failure::failed, mediaErrorText(code));
        if (const int code = drain(); code < 0)
            return finish(Failure::failed, mediaErrorText(code));
    }
    if (pipe->failed())
        return finish(Failure::failed, pipe->error());
    if (written == 0)
        return finish(Failure::noSound, QStringLiteral("No sound could be decoded."));
    if (const int code = avcodec_send_frame(context, nullptr); code < 0)
        return finish(Failure::failed, mediaErrorText(code));
    if (const int code = drain(); code < 0)
        return finish(Failure::failed, mediaErrorText(code));
    if (const int code = noteWrite(av_write_trailer(raw)); code < 0)
        return finish(Failure::failed, mediaErrorText(code));
    if (const int code = noteWrite(avio_closep(&raw->pb)); code < 0)
        return finish(Failure::failed, mediaErrorText(code));
    return finish(Failure::none, {});
}

} // namespace Platform
