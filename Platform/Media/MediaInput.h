#pragma once

#include "Platform/Media/MediaOwners.h"

#include <QString>
#include <QTransform>

#include <optional>

namespace Platform {

// An opened media file with its streams found: the shared first step of the
// probe, the frame reader and the writers. Internal to Platform/Media.
class MediaInput {
public:
    // Opens and reads the stream headers; none with FFmpeg's words on failure.
    static std::optional<MediaInput> open(const QString& path, QString* error);
    // A decoder opened for one of the file's streams; none, with the reason,
    // when it can't be had. kind names the stream in that reason ("video",
    // "sound"); threads 0 leaves the decoder's own count.
    static CodecContextOwner openDecoder(AVStream* stream, const QString& kind, int threads, QString* error);

    // Has the demuxer skip every stream but one instead of reading and dropping them.
    void readOnly(int index);

    AVFormatContext* format() const { return m_format.get(); }
    // Stream indexes; -1 when the file has none of that kind.
    int videoIndex() const { return m_video; }
    int audioIndex() const { return m_audio; }
    AVStream* videoStream() const { return m_video >= 0 ? m_format->streams[m_video] : nullptr; }
    AVStream* audioStream() const { return m_audio >= 0 ? m_format->streams[m_audio] : nullptr; }

    // The file's timeline zero in stream ticks and back: every time the media
    // services take or give is in seconds from the earliest stream's start.
    double origin() const { return m_origin; }
    double seconds(int64_t ticks, AVRational timeBase) const;
    int64_t ticks(double seconds, AVRational timeBase) const;

    // The video stream's display transform (identity when it has none).
    QTransform displayTransform() const;
    // The longest stream's length in seconds; 0 when unknown.
    double duration() const;

private:
    InputFormatOwner m_format;
    int m_video = -1;
    int m_audio = -1;
    double m_origin = 0;
};

} // namespace Platform
