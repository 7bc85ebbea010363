#include "Platform/Media/Mp4Writer.h"

#include "Platform/Files/PartialFile.h"

#include "Platform/Media/MediaInput.h"
#include "Platform/Media/PictureShaper.h"
#include "Platform/Media/SoundPipe.h"
#include "Platform/Media/VideoDecoder.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <QFile>

#include <algorithm>
#include <climits>
#include <cmath>

namespace Platform {
namespace {

constexpr int kSoundRate = 44100;

class Pass {
public:
    Pass(const QString& source, const Mp4Recipe& recipe, const QString& output,
         const std::function<void(double)>& progress, const std::atomic_bool* cancel)
        : m_source(source), m_recipe(recipe), m_output(output), m_progress(progress), m_cancel(cancel),
          m_packet(makePacket()), m_pendingSound(makeFrame())
    {
    }

    Mp4Writer::Outcome run();

private:
    Mp4Writer::Outcome fail(Mp4Writer::Failure failure, const QString& detail);
    void noteWrite(int code);
    bool openVideo(const MediaInput& input, Mp4Writer::Outcome& outcome);
    void openSound(const MediaInput& input);
    bool openOutput(Mp4Writer::Outcome& outcome);
    bool drain(AVCodecContext* codec, AVStream* stream);
    bool encodeSoundUntil(double seconds);
    bool flush(AVCodecContext* codec, AVStream* stream);

    QString m_source;
    Mp4Recipe m_recipe;
    QString m_output;
    const std::function<void(double)>& m_progress;
    const std::atomic_bool* m_cancel;

    std::unique_ptr<VideoDecoder> m_decoder;
    std::unique_ptr<SoundPipe> m_sound;
    OutputFormatOwner m_muxer;
    CodecContextOwner m_videoCodec;
    CodecContextOwner m_soundCodec;
    AVStream* m_videoStream = nullptr;
    AVStream* m_soundStream = nullptr;
    PacketOwner m_packet;
    FrameOwner m_pendingSound;   // the first sound frame, read before the header is written
    bool m_hasPendingSound = false;
    int64_t m_soundOffset = 0;   // samples of silence before the sound starts
    int64_t m_soundWritten = 0;
    bool m_soundDone = true;
    bool m_fileMade = false;
    QString m_error;
    int m_systemError = 0;
};

Mp4Writer::Outcome Pass::fail(Mp4Writer::Failure failure, const QString& detail)
{
    // Writes go through FFmpeg's buffered output, which keeps the first
    // failure of the disk for later.
    if (!m_systemError && m_muxer && m_muxer->pb && m_muxer->pb->error < 0)
        noteWrite(m_muxer->pb->error);
    m_muxer.reset();
    if (m_fileMade)
        QFile::remove(m_output);
    Mp4Writer::Outcome outcome;
    outcome.failure = failure;
    outcome.detail = detail;
    outcome.systemError = m_systemError;
    return outcome;
}

void Pass::noteWrite(int code)
{
    // FFmpeg carries the system's error numbers negated; its own codes lie far beyond them.
    const int error = AVUNERROR(code);
    if (code < 0 && error > 0 && error < 4096 && !m_systemError)
        m_systemError = error;
}

bool Pass::openVideo(const MediaInput& input, Mp4Writer::Outcome& outcome)
{
    QString error;
    m_decoder = VideoDecoder::open(m_source, &error);
    if (!m_decoder) {
        outcome = fail(Mp4Writer::Failure::cannotDecode, error);
        return false;
    }
    const char* name = m_recipe.hevc ? "libx265" : "libx264";
    const AVCodec* codec = avcodec_find_encoder_by_name(name);
    if (!codec) {
        outcome = fail(Mp4Writer::Failure::cannotEncode, QStringLiteral("No %1 encoder").arg(QLatin1String(name)));
        return false;
    }
    m_videoCodec.reset(avcodec_alloc_context3(codec));
    AVCodecContext* context = m_videoCodec.get();
    const int fps = std::clamp(m_recipe.fps, 1, 240);
    context->width = m_recipe.width;
    context->height = m_recipe.height;
    context->time_base = AVRational{1, fps};
    context->framerate = AVRational{fps, 1};
    context->sample_aspect_ratio = AVRational{1, 1};
    context->pix_fmt = AV_PIX_FMT_YUV420P;
    context->bit_rate = m_recipe.videoBitRate;
    // An average rate alone lets the encoder overshoot short, busy clips by a
    // third or more; a one-second buffer holds the file to the planned rate.
    context->rc_max_rate = m_recipe.videoBitRate;
    context->rc_buffer_size = static_cast<int>(std::min<qint64>(m_recipe.videoBitRate, INT_MAX));
    context->gop_size = m_recipe.keyFrameInterval > 0 ? m_recipe.keyFrameInterval : 4 * fps;
    context->color_primaries = AVCOL_PRI_BT709;
    context->color_trc = AVCOL_TRC_BT709;
    context->colorspace = AVCOL_SPC_BT709;
    context->color_range = AVCOL_RANGE_MPEG;
    context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (m_recipe.hevc) {
        av_opt_set(context->priv_data, "x265-params",
                   m_recipe.repeatable ? "log-level=error:pools=none:frame-threads=1" : "log-level=error", 0);
    } else {
        av_opt_set(context->priv_data, "preset", m_recipe.x264Preset.toUtf8().constData(), 0);
        av_opt_set(context->priv_data, "profile", "high", 0);
        if (m_recipe.repeatable) {
            context->thread_count = 1;
            // x264's versions of the macroblock tree's propagation for each
            // instruction set give different bytes, and the AVX-512 one reads
            // memory it never wrote, so its bytes followed whatever the heap
            // held, which follows the timing of every thread before. Its plain
            // versions give the same bytes on every processor.
            if (const int code = av_opt_set(context->priv_data, "x264-params", "cpu-independent=1", 0); code < 0) {
                outcome = fail(Mp4Writer::Failure::cannotEncode, mediaErrorText(code));
                return false;
            }
        }
    }
    if (const int code = avcodec_open2(context, codec, nullptr); code < 0) {
        outcome = fail(Mp4Writer::Failure::cannotEncode, mediaErrorText(code));
        return false;
    }
    Q_UNUSED(input);
    return true;
}

void Pass::openSound(const MediaInput& input)
{
    const AVStream* stream = input.audioStream();
    if (m_recipe.audioBitRate <= 0 || !stream)
        return;
    const double streamStart = stream->start_time == AV_NOPTS_VALUE ? 0.0 : input.seconds(stream->start_time, stream->time_base);
    const double streamEnd = stream->duration == AV_NOPTS_VALUE || stream->duration <= 0
        ? input.duration()
        : streamStart + stream->duration * av_q2d(stream->time_base);
    const double from = std::max(m_recipe.start, std::max(streamStart, 0.0));
    const double to = std::min(m_recipe.end, streamEnd);
    if (!(to - from > 0.001))
        return;  // no sound inside the range: a silent movie

    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec)
        return;
    m_soundCodec.reset(avcodec_alloc_context3(codec));
    AVCodecContext* context = m_soundCodec.get();
    context->sample_rate = kSoundRate;
    av_channel_layout_default(&context->ch_layout, 2);
    context->sample_fmt = AV_SAMPLE_FMT_FLTP;
    context->bit_rate = m_recipe.audioBitRate;
    context->time_base = AVRational{1, kSoundRate};
    context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(context, codec, nullptr) < 0) {
        m_soundCodec.reset();
        return;
    }
    const double speed = std::clamp(m_recipe.speed, 0.5, 3.0);
    SoundPipe::Shape shape;
    shape.from = from;
    shape.to = to;
    shape.tempo = speed;
    shape.sampleRate = kSoundRate;
    shape.channels = 2;
    shape.frameSize = context->frame_size > 0 ? context->frame_size : 1024;
    QString error;
    m_sound = SoundPipe::open(m_source, shape, &error);
    AVFrame* first = m_sound ? m_sound->next() : nullptr;
    if (!first) {
        // A sound track that cannot be read leaves the movie silent; it never fails the pass.
        m_sound.reset();
        m_soundCodec.reset();
        return;
    }
    av_frame_ref(m_pendingSound.get(), first);
    m_hasPendingSound = true;
    m_soundOffset = std::llround((from - m_recipe.start) / speed * kSoundRate);
    m_soundDone = false;
}

bool Pass::openOutput(Mp4Writer::Outcome& outcome)
{
    const QByteArray name = QFile::encodeName(m_output);
    AVFormatContext* raw = nullptr;
    if (const int code = avformat_alloc_output_context2(&raw, nullptr, "mp4", name.constData()); code < 0 || !raw) {
        outcome = fail(Mp4Writer::Failure::cannotStart, mediaErrorText(code));
        return false;
    }
    m_muxer.reset(raw);
    m_videoStream = avformat_new_stream(raw, nullptr);
    if (!m_videoStream) {
        outcome = fail(Mp4Writer::Failure::cannotStart, mediaErrorText(AVERROR(ENOMEM)));
        return false;
    }
    m_videoStream->time_base = m_videoCodec->time_base;
    avcodec_parameters_from_context(m_videoStream->codecpar, m_videoCodec.get());
    if (m_recipe.hevc)
        m_videoStream->codecpar->codec_tag = MKTAG('h', 'v', 'c', '1');  // what players expect of HEVC in MP4
    if (m_soundCodec) {
        m_soundStream = avformat_new_stream(raw, nullptr);
        if (!m_soundStream) {
            outcome = fail(Mp4Writer::Failure::cannotStart, mediaErrorText(AVERROR(ENOMEM)));
            return false;
        }
        m_soundStream->time_base = m_soundCodec->time_base;
        avcodec_parameters_from_context(m_soundStream->codecpar, m_soundCodec.get());
    }
    if (const int code = avio_open(&raw->pb, name.constData(), AVIO_FLAG_WRITE); code < 0) {
        outcome = fail(Mp4Writer::Failure::cannotStart, mediaErrorText(code));
        return false;
    }
    m_fileMade = true;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "movflags", "+faststart", 0);
    const int code = avformat_write_header(raw, &options);
    av_dict_free(&options);
    if (code < 0) {
        outcome = fail(Mp4Writer::Failure::cannotStart, mediaErrorText(code));
        return false;
    }
    return true;
}

bool Pass::drain(AVCodecContext* codec, AVStream* stream)
{
    for (;;) {
        const int code = avcodec_receive_packet(codec, m_packet.get());
        if (code == AVERROR(EAGAIN) || code == AVERROR_EOF)
            return true;
        if (code < 0) {
            m_error = mediaErrorText(code);
            return false;
        }
        if (m_packet->duration == 0 && codec->codec_type == AVMEDIA_TYPE_VIDEO)
            m_packet->duration = 1;
        av_packet_rescale_ts(m_packet.get(), codec->time_base, stream->time_base);
        m_packet->stream_index = stream->index;
        if (const int written = av_interleaved_write_frame(m_muxer.get(), m_packet.get()); written < 0) {
            noteWrite(written);
            m_error = mediaErrorText(written);
            return false;
        }
    }
}

bool Pass::encodeSoundUntil(double seconds)
{
    while (!m_soundDone && static_cast<double>(m_soundOffset + m_soundWritten) / kSoundRate < seconds) {
        AVFrame* frame = nullptr;
        if (m_hasPendingSound) {
            frame = m_pendingSound.get();
            m_hasPendingSound = false;
        } else {
            frame = m_sound->next();
        }
        if (!frame) {
            m_soundDone = true;
            break;
        }
        frame->pts = m_soundOffset + m_soundWritten;
        m_soundWritten += frame->nb_samples;
        const int code = avcodec_send_frame(m_soundCodec.get(), frame);
        if (frame == m_pendingSound.get())
            av_frame_unref(frame);
        if (code < 0) {
            m_error = mediaErrorText(code);
            return false;
        }
        if (!drain(m_soundCodec.get(), m_soundStream))
            return false;
    }
    return true;
}

bool Pass::flush(AVCodecContext* codec, AVStream* stream)
{
    if (const int code = avcodec_send_frame(codec, nullptr); code < 0 && code != AVERROR_EOF) {
        m_error = mediaErrorText(code);
        return false;
    }
    return drain(codec, stream);
}

Mp4Writer::Outcome Pass::run()
{
    using Failure = Mp4Writer::Failure;
    Mp4Writer::Outcome outcome;
    if (m_recipe.width < 2 || m_recipe.height < 2 || m_recipe.width % 2 || m_recipe.height % 2)
        return fail(Failure::cannotEncode, QStringLiteral("The picture size must be even."));

    QString error;
    auto input = MediaInput::open(m_source, &error);
    if (!input)
        return fail(Failure::cannotRead, error);
    if (!input->videoStream())
        return fail(Failure::noVideo, QStringLiteral("The file has no video stream."));
    if (!openVideo(*input, outcome))
        return outcome;
    openSound(*input);
    if (!openOutput(outcome))
        return outcome;

    const double speed = std::isfinite(m_recipe.speed) ? std::clamp(m_recipe.speed, 0.5, 3.0) : 0.5;
    const int fps = m_videoCodec->time_base.den;
    const int frames = m_recipe.frameCount();
    const double length = std::max(m_recipe.length(), 0.01);
    PictureShaper shaper(m_decoder->input().displayTransform(), m_recipe.crop, QSize(m_recipe.width, m_recipe.height), fps);
    FrameOwner shown = makeFrame();  // the shaped picture of the source frame on screen
    bool haveShown = false;
    double shownTime = 0;
    // Where the source's picture ends: its video track's own length when the
    // file gives it, else the last frame's start and its duration (or the
    // stream's average frame time).
    const AVStream* video = m_decoder->stream();
    const AVRational rate = video->avg_frame_rate;
    const double averageGap = rate.num > 0 && rate.den > 0 ? av_q2d(av_inv_q(rate)) : 1.0 / fps;
    const bool trackKnown = video->duration > 0;
    const double trackEnds =
        trackKnown ? m_decoder->input().seconds(
                                  (video->start_time != AV_NOPTS_VALUE ? video->start_time : 0) + video->duration,
                                  video->time_base)
                            : 0.0;
    const auto lastFrameEnds = [&](const AVFrame* frame) {
        const double start = m_decoder->frameTime();
        if (trackKnown && trackEnds > start)
            return trackEnds;
        const double own = frame->pkt_duration > 0 ? frame->pkt_duration * av_q2d(video->time_base) : 0.0;
        return start + (own > 0 ? own : averageGap);
    };

    int written = 0;
    for (int i = 0; i < frames; ++i) {
        if ((m_cancel && m_cancel->load()) || PartialFile::quitting())
            return fail(Failure::cancelled, {});
        const double sourceTime = m_recipe.start + i * speed / fps;
        const AVFrame* decoded = m_decoder->at(sourceTime);
        // The container may say the movie runs a little past its last frame
        // (sound that ends later, a rounded duration): past the end of the
        // last frame there is nothing more to show, and showing it again
        // would add a frame the source does not have.
        if (i > 0 && decoded && m_decoder->nextFrameTime() == std::numeric_limits<double>::max()
            && sourceTime >= lastFrameEnds(decoded) - 1e-6)
            break;
        if (decoded && (!haveShown || m_decoder->frameTime() != shownTime)) {
            AVFrame* shaped = shaper.shape(decoded);
            if (!shaped)
                return fail(Failure::cannotDecode, shaper.error());
            av_frame_unref(shown.get());
            av_frame_ref(shown.get(), shaped);
            shownTime = m_decoder->frameTime();
            haveShown = true;
        }
        if (!haveShown)
            return fail(Failure::failed, m_decoder->lastError().isEmpty() ? QStringLiteral("No picture could be decoded.")
                                                                          : m_decoder->lastError());
        // The encoder takes its own reference; the same picture may go in again.
        shown->pts = i;
        shown->pict_type = AV_PICTURE_TYPE_NONE;
        if (const int code = avcodec_send_frame(m_videoCodec.get(), shown.get()); code < 0)
            return fail(Failure::failed, mediaErrorText(code));
        if (!drain(m_videoCodec.get(), m_videoStream))
            return fail(Failure::failed, m_error);
        if (m_progress)
            m_progress(std::clamp(static_cast<double>(i) / fps / length, 0.0, 1.0));
        if (!encodeSoundUntil(static_cast<double>(i + 1) / fps))
            return fail(Failure::failed, m_error);
        written = i + 1;
    }
    if ((m_cancel && m_cancel->load()) || PartialFile::quitting())
        return fail(Failure::cancelled, {});
    if (!flush(m_videoCodec.get(), m_videoStream))
        return fail(Failure::failed, m_error);
    if (m_soundCodec) {
        if (!encodeSoundUntil(length) || !flush(m_soundCodec.get(), m_soundStream))
            return fail(Failure::failed, m_error);
    }
    if (const int code = av_write_trailer(m_muxer.get()); code < 0) {
        noteWrite(code);
        return fail(Failure::cannotFinish, mediaErrorText(code));
    }
    if (const int code = avio_closep(&m_muxer->pb); code < 0) {
        noteWrite(code);
        return fail(Failure::cannotFinish, mediaErrorText(code));
    }
    m_muxer.reset();
    outcome.hasSound = m_soundCodec != nullptr;
    outcome.frames = written;
    return outcome;
}

} // namespace

Mp4Writer::Outcome Mp4Writer::write(const QString& source, const Mp4Recipe& recipe, const QString& output,
                                    const std::function<void(double)>& progress, const std::atomic_bool* cancel)
{
    Pass pass(source, recipe, output, progress, cancel);
    return pass.run();
}

} // namespace Platform
