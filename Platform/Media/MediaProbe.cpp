#include "Platform/Media/MediaProbe.h"

#include "Platform/Media/MediaInput.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <vector>

namespace Platform {
namespace {

QString text(const char* value) { return value ? QString::fromUtf8(value) : QString(); }

double stamp(int64_t value, AVRational timeBase)
{
    return value == AV_NOPTS_VALUE ? 0.0 : static_cast<double>(value) * av_q2d(timeBase);
}

// The shortest gap between two frames, from the container's sample index when
// it lists every frame (MP4 and QuickTime do). Otherwise FFmpeg's guess of the
// finest frame rate that represents every timestamp.
double shortestFrame(AVStream* stream)
{
    const int count = avformat_index_get_entries_count(stream);
    if (stream->nb_frames > 1 && count == stream->nb_frames) {
        std::vector<int64_t> times;
        times.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            if (const AVIndexEntry* entry = avformat_index_get_entry(stream, i))
                times.push_back(entry->timestamp);
        }
        std::sort(times.begin(), times.end());
        int64_t shortest = 0;
        for (size_t i = 1; i < times.size(); ++i) {
            const int64_t gap = times[i] - times[i - 1];
            if (gap > 0 && (shortest == 0 || gap < shortest))
                shortest = gap;
        }
        if (shortest > 0)
            return static_cast<double>(shortest) * av_q2d(stream->time_base);
    }
    if (stream->r_frame_rate.num > 0 && stream->r_frame_rate.den > 0)
        return av_q2d(av_inv_q(stream->r_frame_rate));
    return 0;
}

// The tag's four characters, first byte first, when they are printable.
QString codecTag(uint32_t tag)
{
    QString text;
    for (int shift = 0; shift < 32; shift += 8) {
        const auto byte = static_cast<char>((tag >> shift) & 0xff);
        if (byte < 0x20 || byte > 0x7e)
            return {};
        text.append(QLatin1Char(byte));
    }
    return text;
}

bool isEncrypted(const AVStream* stream)
{
    switch (stream->codecpar->codec_tag) {
    case MKTAG('e', 'n', 'c', 'v'):
    case MKTAG('e', 'n', 'c', 'a'):
    case MKTAG('d', 'r', 'm', 'i'):
    case MKTAG('d', 'r', 'm', 's'):
    case MKTAG('d', 'r', 'm', 'c'):
        return true;
    default:
        break;
    }
    size_t size = 0;
    return av_stream_get_side_data(stream, AV_PKT_DATA_ENCRYPTION_INIT_INFO, &size) != nullptr;
}

} // namespace

std::optional<MediaFacts> MediaProbe::read(const QString& path, QString* error)
{
    auto input = MediaInput::open(path, error);
    if (!input)
        return std::nullopt;

    MediaFacts facts;
    facts.container = text(input->format()->iformat->name);
    facts.duration = input->duration();

    if (AVStream* video = input->videoStream()) {
        const AVCodecParameters* parameters = video->codecpar;
        facts.hasVideo = true;
        facts.videoDecodable = avcodec_find_decoder(parameters->codec_id) != nullptr;
        facts.videoCodec = text(avcodec_get_name(parameters->codec_id));
        facts.videoCodecTag = codecTag(parameters->codec_tag);
        facts.videoProfile = text(avcodec_profile_name(parameters->codec_id, parameters->profile));
        facts.naturalSize = QSize(parameters->width, parameters->height);
        facts.transform = input->displayTransform();
        if (video->avg_frame_rate.num > 0 && video->avg_frame_rate.den > 0)
            facts.nominalFrameRate = av_q2d(video->avg_frame_rate);
        facts.minFrameDuration = shortestFrame(video);
        facts.videoFrames = video->nb_frames;
        facts.videoStart = stamp(video->start_time, video->time_base) - input->origin();
        facts.videoDuration = stamp(video->duration, video->time_base);
        facts.videoBitRate = parameters->bit_rate;
        if (parameters->color_primaries != AVCOL_PRI_UNSPECIFIED)
            facts.colorPrimaries = text(av_color_primaries_name(parameters->color_primaries));
        if (parameters->color_trc != AVCOL_TRC_UNSPECIFIED)
            facts.colorTransfer = text(av_color_transfer_name(parameters->color_trc));
        if (parameters->color_space != AVCOL_SPC_UNSPECIFIED)
            facts.colorMatrix = text(av_color_space_name(parameters->color_space));
        facts.protectedContent = isEncrypted(video);
    }
    if (AVStream* audio = input->audioStream()) {
        const AVCodecParameters* parameters = audio->codecpar;
        facts.hasAudio = true;
        facts.audioCodec = text(avcodec_get_name(parameters->codec_id));
        facts.sampleRate = parameters->sample_rate;
        facts.channels = parameters->ch_layout.nb_channels;
        facts.audioStart = stamp(audio->start_time, audio->time_base) - input->origin();
        facts.audioDuration = stamp(audio->duration, audio->time_base);
        facts.audioBitRate = parameters->bit_rate;
        facts.protectedContent = facts.protectedContent || isEncrypted(audio);
    }
    if (facts.audioStart < 0)
        facts.audioStart = 0;
    if (facts.videoStart < 0)
        facts.videoStart = 0;
    return facts;
}

} // namespace Platform
