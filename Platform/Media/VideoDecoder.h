#pragma once

#include "Platform/Media/MediaInput.h"

#include <QString>

#include <memory>

namespace Platform {

// The decoding half of the frame reader and the MP4 writer: finds the frame on
// screen at a time, decoding forward and seeking only when that is cheaper.
// Internal to Platform/Media.
class VideoDecoder {
public:
    // None when the file has no decodable video stream; `error` says why.
    static std::unique_ptr<VideoDecoder> open(const QString& path, QString* error);
    ~VideoDecoder();

    const MediaInput& input() const { return m_input; }
    AVStream* stream() const { return m_input.videoStream(); }

    // The frame on screen at `seconds` (file timeline): the last frame starting
    // at or before it, the first frame for earlier times, the last frame for
    // later ones. None when nothing could be decoded. The frame stays valid
    // until the next call.
    const AVFrame* at(double seconds);
    // The start time of the frame `at` gave last.
    double frameTime() const { return m_heldTime; }
    // The start time of the frame after it, or a huge number at the end.
    double nextFrameTime() const;
    QString lastError() const { return m_error; }

private:
    explicit VideoDecoder(MediaInput input);
    bool decodeNext();  // into m_ahead; false at the end or on a hard error
    bool seek(double seconds);
    double timeOf(const AVFrame* frame) const;

    MediaInput m_input;
    CodecContextOwner m_codec;
    PacketOwner m_packet;
    FrameOwner m_held;   // last frame starting at or before the asked time
    FrameOwner m_ahead;  // the decoded frame after it, not yet reached
    bool m_hasHeld = false;
    bool m_hasAhead = false;
    double m_heldTime = 0;
    double m_aheadTime = 0;
    double m_lastStamp = 0;  // for frames without a timestamp
    bool m_draining = false;
    bool m_ended = false;
    bool m_started = false;
    QString m_error;
};

} // namespace Platform
