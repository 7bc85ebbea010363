#include "Platform/Media/RawMovieWriter.h"

#include "Platform/Media/FfmpegLibraries.h"
#include "Platform/Media/MediaOwners.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <QFile>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Platform {

struct RawMovieWriter::State {
    QString path;
    RawMovieSpec spec;
    OutputFormatOwner output;
    CodecContextOwner video;
    CodecContextOwner audio;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    ScalerOwner scaler;
    ResamplerOwner resampler;
    FrameOwner videoFrame;
    FrameOwner audioFrame;
    PacketOwner packet;
    std::vector<float> pendingSound;  // interleaved, not yet a whole encoder frame
    int64_t soundWritten = 0;         // samples per channel handed to the encoder
    int audioFrameSize = 1024;
    bool finished = false;
    QString error;

    bool failed(const QString& text)
    {
        error = text;
        return false;
    }

    bool drain(AVCodecContext* codec, AVStream* stream)
    {
        for (;;) {
            const int code = avcodec_receive_packet(codec, packet.get());
            if (code == AVERROR(EAGAIN) || code == AVERROR_EOF)
                return true;
            if (code < 0)
                return failed(mediaErrorText(code));
            // Encoders leave a picture's length open; the container needs it
            // for the last one, or the movie ends a frame early.
            if (packet->duration == 0 && codec->codec_type == AVMEDIA_TYPE_VIDEO)
                packet->duration = std::max(1, spec.timeScale / std::max(1, spec.frameRate));
            av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (const int written = av_interleaved_write_frame(output.get(), packet.get()); written < 0)
                return failed(mediaErrorText(written));
        }
    }

    bool send(AVCodecContext* codec, AVStream* stream, AVFrame* frame)
    {
        if (const int code = avcodec_send_frame(codec, frame); code < 0)
            return failed(mediaErrorText(code));
        return drain(codec, stream);
    }

    bool encodeSound(int frames)
    {
        const int channels = spec.channels;
        av_frame_unref(audioFrame.get());
        audioFrame->format = audio->sample_fmt;
        audioFrame->sample_rate = audio->sample_rate;
        av_channel_layout_copy(&audioFrame->ch_layout, &audio->ch_layout);
        audioFrame->nb_samples = frames;
        if (const int code = av_frame_get_buffer(audioFrame.get(), 0); code < 0)
            return failed(mediaErrorText(code));
        const auto* source = reinterpret_cast<const uint8_t*>(pendingSound.data());
        if (swr_convert(resampler.get(), audioFrame->data, frames, &source, frames) < 0)
            return failed(QStringLiteral("The sound could not be converted."));
        audioFrame->pts = static_cast<int64_t>(std::llround(spec.audioStart * audio->sample_rate)) + soundWritten;
        soundWritten += frames;
        pendingSound.erase(pendingSound.begin(), pendingSound.begin() + static_cast<ptrdiff_t>(frames) * channels);
        return send(audio.get(), audioStream, audioFrame.get());
    }
};

RawMovieWriter::RawMovieWriter(std::unique_ptr<State> state) : m_state(std::move(state)) {}

RawMovieWriter::~RawMovieWriter()
{
    if (m_state && !m_state->finished) {
        m_state->output.reset();
        QFile::remove(m_state->path);
    }
}

std::unique_ptr<RawMovieWriter> RawMovieWriter::create(const QString& path, const RawMovieSpec& spec, QString* error)
{
    if (const QString missing = FfmpegLibraries::problem(); !missing.isEmpty()) {
        if (error)
            *error = missing;
        return nullptr;
    }
    quietMediaLogs();
    auto state = std::make_unique<State>();
    state->path = path;
    state->spec = spec;
    state->packet = makePacket();
    state->videoFrame = makeFrame();
    state->audioFrame = makeFrame();
    auto fail = [&](const QString& text) -> std::unique_ptr<RawMovieWriter> {
        if (error)
            *error = text;
        state->output.reset();
        QFile::remove(path);
        return nullptr;
    };

    const QByteArray name = QFile::encodeName(path);
    AVFormatContext* raw = nullptr;
    if (const int code = avformat_alloc_output_context2(&raw, nullptr, nullptr, name.constData()); code < 0 || !raw)
        return fail(mediaErrorText(code));
    state->output.reset(raw);

    if (spec.width > 0 && spec.height > 0) {
        const AVCodec* codec = avcodec_find_encoder_by_name(spec.videoEncoder.toUtf8().constData());
        if (!codec)
            return fail(QStringLiteral("No encoder named %1").arg(spec.videoEncoder));
        state->video.reset(avcodec_alloc_context3(codec));
        AVCodecContext* video = state->video.get();
        video->width = spec.width;
        video->height = spec.height;
        video->time_base = AVRational{1, std::max(1, spec.timeScale)};
        video->framerate = AVRational{std::max(1, spec.frameRate), 1};
        video->pix_fmt = AV_PIX_FMT_YUV420P;
        video->gop_size = spec.keyFrameInterval > 0 ? spec.keyFrameInterval : std::max(1, spec.frameRate);
        if (spec.videoBitRate > 0)
            video->bit_rate = spec.videoBitRate;
        if (raw->oformat->flags & AVFMT_GLOBALHEADER)
            video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (spec.videoEncoder == QLatin1String("libx264"))
            av_opt_set(video->priv_data, "preset", spec.videoPreset.toUtf8().constData(), 0);
        // One thread: an encoder's output follows its thread count, and left
        // to the machine, a movie made of the same pictures would differ from
        // one processor count to another.
        video->thread_count = 1;
        if (const int code = avcodec_open2(video, codec, nullptr); code < 0)
            return fail(mediaErrorText(code));
        state->videoStream = avformat_new_stream(raw, nullptr);
        if (!state->videoStream)
            return fail(QStringLiteral("No room for a video stream"));
        state->videoStream->time_base = video->time_base;
        avcodec_parameters_from_context(state->videoStream->codecpar, video);
        if (spec.transform) {
            auto* matrix = reinterpret_cast<int32_t*>(
                av_stream_new_side_data(state->videoStream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)));
            if (!matrix)
                return fail(QStringLiteral("No room for the display matrix"));
            const QTransform& t = *spec.transform;
            auto fixed = [](double value) { return static_cast<int32_t>(std::lround(value * 65536.0)); };
            matrix[0] = fixed(t.m11());
            matrix[1] = fixed(t.m12());
            matrix[2] = 0;
            matrix[3] = fixed(t.m21());
            matrix[4] = fixed(t.m22());
            matrix[5] = 0;
            matrix[6] = fixed(t.dx());
            matrix[7] = fixed(t.dy());
            matrix[8] = 1 << 30;
        }
        state->scaler.reset(sws_getContext(spec.width, spec.height, AV_PIX_FMT_RGB0, spec.width, spec.height,
                                           AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr));
        if (!state->scaler)
            return fail(QStringLiteral("No picture converter"));
    }

    if (spec.sampleRate > 0 && spec.channels > 0) {
        const AVCodec* codec = avcodec_find_encoder_by_name(spec.audioEncoder.toUtf8().constData());
        if (!codec)
            return fail(QStringLiteral("No encoder named %1").arg(spec.audioEncoder));
        state->audio.reset(avcodec_alloc_context3(codec));
        AVCodecContext* audio = state->audio.get();
        audio->sample_rate = spec.sampleRate;
        av_channel_layout_default(&audio->ch_layout, spec.channels);
        audio->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
        audio->bit_rate = spec.audioBitRate;
        audio->time_base = AVRational{1, spec.sampleRate};
        audio->thread_count = 1;
        if (raw->oformat->flags & AVFMT_GLOBALHEADER)
            audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (const int code = avcodec_open2(audio, codec, nullptr); code < 0)
            return fail(mediaErrorText(code));
        const bool anySize = (codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) || audio->frame_size <= 0;
        state->audioFrameSize = anySize ? 1024 : audio->frame_size;
        state->audioStream = avformat_new_stream(raw, nullptr);
        if (!state->audioStream)
            return fail(QStringLiteral("No room for a sound stream"));
        state->audioStream->time_base = audio->time_base;
        avcodec_parameters_from_context(state->audioStream->codecpar, audio);

        SwrContext* resampler = nullptr;
        AVChannelLayout layout{};
        av_channel_layout_default(&layout, spec.channels);
        if (swr_alloc_set_opts2(&resampler, &audio->ch_layout, audio->sample_fmt, audio->sample_rate, &layout,
                                AV_SAMPLE_FMT_FLT, spec.sampleRate, 0, nullptr) < 0
            || swr_init(resampler) < 0) {
            swr_free(&resampler);
            return fail(QStringLiteral("No sound converter"));
        }
        state->resampler.reset(resampler);
    }

    if (!state->video && !state->audio)
        return fail(QStringLiteral("Neither pictures nor sound were asked for"));
    if (!(raw->oformat->flags & AVFMT_NOFILE)) {
        if (const int code = avio_open(&raw->pb, name.constData(), AVIO_FLAG_WRITE); code < 0)
            return fail(mediaErrorText(code));
    }
    if (const int code = avformat_write_header(raw, nullptr); code < 0)
        return fail(mediaErrorText(code));
    return std::unique_ptr<RawMovieWriter>(new RawMovieWriter(std::move(state)));
}

bool RawMovieWriter::addFrame(const QImage& picture, qint64 time)
{
    State& s = *m_state;
    if (!s.video || s.finished)
        return s.failed(QStringLiteral("This movie takes no pictures"));
    QImage rgb = picture.convertToFormat(QImage::Format_RGBX8888);
    if (rgb.size() != QSize(s.spec.width, s.spec.height))
        rgb = rgb.scaled(s.spec.width, s.spec.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    AVFrame* frame = s.videoFrame.get();
    av_frame_unref(frame);
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = s.spec.width;
    frame->height = s.spec.height;
    if (const int code = av_frame_get_buffer(frame, 0); code < 0)
        return s.failed(mediaErrorText(code));
    const uint8_t* planes[1] = {rgb.constBits()};
    const int strides[1] = {static_cast<int>(rgb.bytesPerLine())};
    sws_scale(s.scaler.get(), planes, strides, 0, s.spec.height, frame->data, frame->linesize);
    frame->pts = time;
    return s.send(s.video.get(), s.videoStream, frame);
}

bool RawMovieWriter::addSound(const float* samples, int frames)
{
    State& s = *m_state;
    if (!s.audio || s.finished)
        return s.failed(QStringLiteral("This movie takes no sound"));
    s.pendingSound.insert(s.pendingSound.end(), samples, samples + static_cast<ptrdiff_t>(frames) * s.spec.channels);
    while (s.pendingSound.size() >= static_cast<size_t>(s.audioFrameSize) * s.spec.channels) {
        if (!s.encodeSound(s.audioFrameSize))
            return false;
    }
    return true;
}

bool RawMovieWriter::finish(QString* error)
{
    State& s = *m_state;
    auto done = [&](bool ok) {
        if (!ok && error)
            *error = s.error;
        return ok;
    };
    if (s.finished)
        return done(true);
    if (s.audio) {
        const int left = static_cast<int>(s.pendingSound.size() / static_cast<size_t>(s.spec.channels));
        if (left > 0 && !s.encodeSound(left))
            return done(false);
        if (!s.send(s.audio.get(), s.audioStream, nullptr))
            return done(false);
    }
    if (s.video && !s.send(s.video.get(), s.videoStream, nullptr))
        return done(false);
    if (const int code = av_write_trailer(s.output.get()); code < 0)
        return done(s.failed(mediaErrorText(code)));
    s.output.reset();
    s.finished = true;
    return done(true);
}

QString RawMovieWriter::lastError() const { return m_state->error; }

} // namespace Platform
