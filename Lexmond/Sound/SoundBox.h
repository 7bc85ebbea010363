#pragma once

#include "Platform/Sound/SoundBuffer.h"
#include "Platform/Sound/SoundOutput.h"

#include <QList>

#include <functional>
#include <memory>
#include <optional>

namespace Lexmond {

// The grabber's two chimes, computed sample by sample. The sound output is
// made on the first sound and kept; a sound that cannot be played is simply
// not heard. Main thread only.
class SoundBox {
public:
    struct Note {
        double frequency = 0;  // hertz
        double at = 0;         // seconds from the start of the sound
        double gain = 0;
    };

    static constexpr int sampleRate = 44100;
    static constexpr double playedSeconds = 0.5;

    // C6, then G6 70 ms later: something was copied.
    static const QList<Note>& copied();
    // F4: nothing was copied, or something failed.
    static const QList<Note>& nothing();

    // Two identical channels of `duration` seconds; none for a length that
    // does not fit, and notes that start past the end add nothing.
    static std::optional<Platform::SoundBuffer> render(const QList<Note>& notes, double duration);

    using OutputFactory = std::function<std::unique_ptr<Platform::SoundOutput>()>;
    explicit SoundBox(OutputFactory factory = &Platform::SoundOutput::make);

    // The process's sound box.
    static SoundBox& shared();

    void play(const QList<Note>& notes);
    // Stops a sound that is playing; nothing when no output was made yet.
    void stop();
    // The output, once a sound was played.
    Platform::SoundOutput* output() const { return m_output.get(); }

private:
    OutputFactory m_factory;
    std::unique_ptr<Platform::SoundOutput> m_output;
};

} // namespace Lexmond
