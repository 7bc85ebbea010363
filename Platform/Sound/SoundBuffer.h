#pragma once

#include <QByteArray>
#include <QList>

namespace Platform {

// A short sound held in memory: frames of 32-bit float samples, the channels
// of one frame side by side.
struct SoundBuffer {
    int sampleRate = 44100;
    int channels = 2;
    QList<float> samples;  // frames × channels, interleaved

    qsizetype frames() const { return channels > 0 ? samples.size() / channels : 0; }
    float sample(qsizetype frame, int channel) const { return samples.at(frame * channels + channel); }

    // The sound as a RIFF WAVE file of 16-bit signed PCM, samples clipped to [-1, 1].
    QByteArray toWav() const;
};

} // namespace Platform
