#pragma once

#include "Platform/Sound/SoundOutput.h"

#include <QList>

namespace Platform {

// A silent output that keeps what it was asked to play.
class MemorySoundOutput : public SoundOutput {
public:
    void play(const SoundBuffer& sound) override { m_played.append(sound); }
    void stop() override { ++m_stops; }

    const QList<SoundBuffer>& played() const { return m_played; }
    int stops() const { return m_stops; }

private:
    QList<SoundBuffer> m_played;
    int m_stops = 0;
};

} // namespace Platform
