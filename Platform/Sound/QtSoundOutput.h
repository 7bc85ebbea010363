#pragma once

#include "Platform/Sound/SoundOutput.h"

#include <QBuffer>
#include <QByteArray>

#include <memory>

class QAudioSink;

namespace Platform {

// Plays through Qt Multimedia's audio sink on the default output device, in
// the device's preferred sample format when it does not take float samples.
class QtSoundOutput : public SoundOutput {
public:
    QtSoundOutput();
    ~QtSoundOutput() override;

    void play(const SoundBuffer& sound) override;
    void stop() override;

private:
    std::unique_ptr<QAudioSink> m_sink;
    QByteArray m_bytes;
    QBuffer m_source;
};

} // namespace Platform
