#include "Platform/Media/PlayerSound.h"

#include "Platform/Media/SoundPipe.h"
#include "Platform/Sound/SoundModule.h"
#include "Platform/Sound/SoundSink.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Platform {

// Pulled by the sink: decodes the next frames of the pipe as they are asked
// for (a frame is a few milliseconds of work) and hands out interleaved samples.
class PlayerSound::Feed : public QIODevice {
public:
    Feed(std::unique_ptr<SoundPipe> pipe, SoundSink::Samples format) : m_pipe(std::move(pipe)), m_format(format) {}

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        while (m_pending.size() < maxSize && m_pipe) {
            const AVFrame* frame = m_pipe->next();
            if (!frame) {
                m_pipe.reset();
                break;
            }
            append(*frame);
        }
        const qint64 given = std::min<qint64>(maxSize, m_pending.size());
        std::memcpy(data, m_pending.constData(), size_t(given));
        m_pending.remove(0, given);
        return given;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    void append(const AVFrame& frame)
    {
        const int channels = frame.ch_layout.nb_channels;
        const int samples = frame.nb_samples;
        const qsizetype at = m_pending.size();
        if (m_format == SoundSink::Samples::float32) {
            m_pending.resize(at + qsizetype(samples) * channels * qsizetype(sizeof(float)));
            auto* out = reinterpret_cast<float*>(m_pending.data() + at);
            for (int i = 0; i < samples; ++i)
                for (int c = 0; c < channels; ++c)
                    *out++ = reinterpret_cast<const float*>(frame.data[c])[i];
            return;
        }
        m_pending.resize(at + qsizetype(samples) * channels * qsizetype(sizeof(qint16)));
        auto* out = reinterpret_cast<qint16*>(m_pending.data() + at);
        for (int i = 0; i < samples; ++i)
            for (int c = 0; c < channels; ++c)
                *out++ = qint16(std::lround(std::clamp(reinterpret_cast<const float*>(frame.data[c])[i], -1.0f, 1.0f) * 32767.0f));
    }

    std::unique_ptr<SoundPipe> m_pipe;
    SoundSink::Samples m_format;
    QByteArray m_pending;
};

PlayerSound::PlayerSound() = default;

PlayerSound::~PlayerSound() { stop(); }

void PlayerSound::start(const QString& path, double from, double to, double tempo)
{
    stop();
    if (!(to > from) || !(tempo > 0))
        return;
    if (!m_sink)
        m_sink = SoundModule::makeSink();
    if (!m_sink)
        return;
    const std::optional<SoundSink::Samples> format = m_sink->open(44100, 2);
    if (!format)
        return;
    SoundPipe::Shape shape;
    shape.from = from;
    shape.to = to;
    shape.tempo = std::clamp(tempo, 0.5, 100.0);
    QString error;
    auto pipe = SoundPipe::open(path, shape, &error);
    if (!pipe)
        return;  // no sound track: nothing to hear
    m_feed = std::make_unique<Feed>(std::move(pipe), *format);
    m_feed->open(QIODevice::ReadOnly);
    if (!m_sink->start(m_feed.get()))
        stop();
}

void PlayerSound::stop()
{
    if (m_sink)
        m_sink->stop();
    m_feed.reset();
}

} // namespace Platform
