#pragma once

#include "Platform/Sound/SoundSink.h"

#include <QAudioDevice>
#include <QAudioFormat>

#include <memory>

class QAudioSink;

namespace Platform {

// The sound module's sink: Qt Multimedia's audio sink on the default output
// device, in float samples when the device takes them, else 16-bit integers.
class QtAudioSink : public SoundSink {
public:
    QtAudioSink();
    ~QtAudioSink() override;

    std::optional<Samples> open(int sampleRate, int channels) override;
    bool start(QIODevice* source) override;
    void stop() override;

private:
    QAudioDevice m_device;
    QAudioFormat m_format;
    std::unique_ptr<QAudioSink> m_sink;
};

} // namespace Platform
