#include "Platform/Media/MediaInput.h"

#include "Platform/Files/PlainReason.h"
#include "Platform/Files/RegularFile.h"
#include "Platform/Media/FfmpegLibraries.h"

extern "C" {
#include <libavutil/display.h>
}

#include <QFile>

#include <algorithm>
#include <cmath>
#include <unistd.h>

namespace Platform {

CodecContextOwner MediaInput::openDecoder(AVStream* stream, const QString& kind, int threads, QString* error)
{
    auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        return CodecContextOwner();
    };
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return fail(QStringLiteral("No decoder for %1 %2.")
                        .arg(QString::fromUtf8(avcodec_get_name(stream->codecpar->codec_id)), kind));
    CodecContextOwner context(avcodec_alloc_context3(codec));
    if (!context)
        return fail(QStringLiteral("Out of memory."));
    if (const int code = avcodec_parameters_to_context(context.get(), stream->codecpar); code < 0)
        return fail(mediaErrorText(code));
    context->pkt_timebase = stream->time_base;
    if (threads > 0)
        context->thread_count = threads;
    if (const int code = avcodec_open2(context.get(), codec, nullptr); code < 0)
        return fail(mediaErrorText(code));
    return context;
}

void MediaInput::readOnly(int index)
{
    for (unsigned i = 0; i < m_format->nb_streams; ++i) {
        if (static_cast<int>(i) != index)
            m_format->streams[i]->discard = AVDISCARD_ALL;
    }
}

std::optional<MediaInput> MediaInput::open(const QString& path, QString* error)
{
    auto fail = [&](const QString& text) -> std::optional<MediaInput> {
        if (error)
            *error = text;
        return std::nullopt;
    };
    if (const QString missing = FfmpegLibraries::problem(); !missing.isEmpty())
        return fail(missing);
    quietMediaLogs();

    // FFmpeg would wait on a named pipe for ever and read a device without
    // end: the path is opened once and checked, and FFmpeg opens that very
    // file through its descriptor, whatever is put under the name since.
    const RegularFile::Opened file = RegularFile::open(path);
    if (file.descriptor < 0) {
        if (file.kind == RegularFile::Kind::missing)
            return fail(QStringLiteral("The file isn't there."));
        if (file.kind != RegularFile::Kind::regular)
            return fail(QStringLiteral("That isn't a regular file."));
        return fail(PlainReason::of(file.error));
    }
    AVFormatContext* raw = nullptr;
    const QByteArray name = QFile::encodeName(RegularFile::nameOf(file.descriptor));
    const int opened = avformat_open_input(&raw, name.constData(), nullptr, nullptr);
    ::close(file.descriptor);
    if (opened < 0)
        return fail(mediaErrorText(opened));
    MediaInput input;
    input.m_format.reset(raw);
    if (const int code = avformat_find_stream_info(raw, nullptr); code < 0)
        return fail(mediaErrorText(code));

    for (unsigned i = 0; i < raw->nb_streams; ++i) {
        const AVStream* stream = raw->streams[i];
        const AVMediaType type = stream->codecpar->codec_type;
        if (type == AVMEDIA_TYPE_VIDEO && input.m_video < 0 && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            input.m_video = static_cast<int>(i);
        else if (type == AVMEDIA_TYPE_AUDIO && input.m_audio < 0)
            input.m_audio = static_cast<int>(i);
    }
    if (raw->start_time != AV_NOPTS_VALUE)
        input.m_origin = static_cast<double>(raw->start_time) / AV_TIME_BASE;
    return input;
}

double MediaInput::seconds(int64_t ticks, AVRational timeBase) const
{
    return static_cast<double>(ticks) * av_q2d(timeBase) - m_origin;
}

int64_t MediaInput::ticks(double seconds, AVRational timeBase) const
{
    return static_cast<int64_t>(std::llround((seconds + m_origin) / av_q2d(timeBase)));
}

QTransform MediaInput::displayTransform() const
{
    const AVStream* stream = videoStream();
    if (!stream)
        return {};
    size_t size = 0;
    const uint8_t* data = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (!data || size < 9 * sizeof(int32_t))
        return {};
    const auto* m = reinterpret_cast<const int32_t*>(data);
    // The matrix is the container's: (x, y) goes to (a x + c y + tx, b x + d y + ty),
    // in 16.16 fixed point, which is exactly QTransform's order of terms.
    const double unit = 65536.0;
    const QTransform transform(m[0] / unit, m[1] / unit, m[3] / unit, m[4] / unit, m[6] / unit, m[7] / unit);
    if (!std::isfinite(transform.m11()) || transform.determinant() == 0)
        return {};
    return transform;
}

double MediaInput::duration() const
{
    const AVFormatContext* format = m_format.get();
    if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
        return static_cast<double>(format->duration) / AV_TIME_BASE;
    double longest = 0;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* stream = format->streams[i];
        if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
            longest = std::max(longest, static_cast<double>(stream->duration) * av_q2d(stream->time_base));
    }
    return longest;
}

} // namespace Platform
