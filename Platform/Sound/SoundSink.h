#pragma once

#include <optional>

class QIODevice;

namespace Platform {

// A stream of samples to the desktop's default audio output. Made by the
// kesp-sound module (Qt Multimedia), which is opened only when a sound is
// first played; this header is all the program and the module share.
// Main thread only.
class SoundSink {
public:
    // The form of the samples the device is fed: 32-bit float or 16-bit
    // integers, interleaved, in the machine's byte order.
    enum class Samples { float32, int16 };

    virtual ~SoundSink() = default;

    // Chooses the default output device for this many frames a second and
    // channels: float samples when it takes them, else 16-bit integers. None
    // when there is no device or it takes neither.
    virtual std::optional<Samples> open(int sampleRate, int channels) = 0;
    // Starts pulling samples from `source` in the form open() chose; the
    // source stays open and alive until stop(). False when the device would
    // not start.
    virtual bool start(QIODevice* source) = 0;
    // Stops playing, if anything plays.
    virtual void stop() = 0;

    // The module, and its factory: `SoundSink* kesp_make_sound_sink()`, a new
    // sink the caller owns.
    static constexpr const char* module = "kesp-sound";
    static constexpr const char* factory = "kesp_make_sound_sink";
    using Make = SoundSink*();
};

} // namespace Platform
