#pragma once

#include "Platform/Media/MediaInput.h"

#include <QString>

#include <memory>

namespace Platform {

// Decodes a file's first audio stream over a time range and hands it out as
// planar float frames of one size, changed in tempo (pitch kept), rate and
// channels by libavfilter. Shared by the MP4 and M4A writers; internal to
// Platform/Media.
class SoundPipe {
public:
    struct Shape {
        double from = 0;       // seconds on the file's timeline
        double to = 0;         // seconds; at most the stream's end
        double tempo = 1.0;    // 0.5...100; pitch is kept
        int sampleRate = 44100;
        int channels = 2;      // 1 or 2
        int frameSize = 1024;  // samples per channel of every frame but the last
    };

    // None when the file has no decodable audio stream; `error` says why.
    static std::unique_ptr<SoundPipe> open(const QString& path, const Shape& shape, QString* error);
    ~SoundPipe();

    // The next frame; null at the end or on a failure (then failed() is true).
    // Stays valid until the next call.
    AVFrame* next();
    bool failed() const { return !m_error.isEmpty(); }
    QString error() const { return m_error; }
    const AVChannelLayout& layout() const { return m_layout; }

private:
    SoundPipe(MediaInput input);
    bool buildGraph(const Shape& shape);
    bool feed();      // one decoded frame (or the end) into the graph
    bool endInput();  // tells the graph no more frames come

    MediaInput m_input;
    CodecContextOwner m_codec;
    FilterGraphOwner m_graph;
    AVFilterContext* m_source = nullptr;
    AVFilterContext* m_sink = nullptr;
    PacketOwner m_packet;
    FrameOwner m_decoded;
    FrameOwner m_out;
    AVChannelLayout m_layout{};
    double m_to = 0;
    bool m_inputDone = false;
    bool m_decoderDrained = false;
    QString m_error;
};

} // namespace Platform
