#pragma once

#include "Platform/Sound/SoundBuffer.h"

#include <memory>

namespace Platform {

// Where short sounds are played. A sound that cannot be played (no audio
// device, no sound server, a sink that will not start) is simply not heard:
// sounds here only accompany something the user also sees. Main thread only.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;

    // Plays the sound from its start, cutting off one still playing.
    virtual void play(const SoundBuffer& sound) = 0;
    // Stops whatever is playing.
    virtual void stop() = 0;

    // The program's output: the desktop's default audio device, or a silent
    // stand-in that only records when KESP_SOUND=memory (tests, self-tests).
    static std::unique_ptr<SoundOutput> make();
};

} // namespace Platform
