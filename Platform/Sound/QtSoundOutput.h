#pragma once

#include "Platform/Sound/SoundOutput.h"

#include <QBuffer>
#include <QByteArray>

#include <memory>

namespace Platform {

class SoundSink;

// Plays through Qt Multimedia's audio sink on the default output device, in
// the device's preferred sample format when it does not take float samples.
// The sink comes from the sound module on the first play; without the module
// nothing is heard.
class QtSoundOutput : public SoundOutput {
public:
    QtSoundOutput();
    ~QtSoundOutput() override;

    void play(const SoundBuffer& sound) override;
    void stop() override;

private:
    std::unique_ptr<SoundSink> m_sink;
    QByteArray m_bytes;
    QBuffer m_source;
};

} // namespace Platform
