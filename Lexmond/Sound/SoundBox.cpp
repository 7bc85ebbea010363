/*
 * Computes chimes as sums of decaying sine tones and plays them. Each play renders its notes
 * afresh, then asks the factory for an output if none is held; when the factory gives none, the
 * next play asks again. Rendering uses no member, so it works without a sound device.
 */
#include "Lexmond/Sound/SoundBox.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Lexmond {

const QList<SoundBox::Note>& SoundBox::copied()
{
    static const QList<Note> notes = {{1046.5, 0, 0.8}, {1567.98, 0.07, 0.7}};
    return notes;
}

const QList<SoundBox::Note>& SoundBox::nothing()
{
    static const QList<Note> notes = {{349.23, 0, 0.7}};
    return notes;
}

std::optional<Platform::SoundBuffer> SoundBox::render(const QList<Note>& notes, double duration)
{
    constexpr double rate = sampleRate;
    const double length = std::trunc(duration * rate);
    // A buffer of more frames than memory can index is refused, not wrapped.
    if (!std::isfinite(length) || length < 0 || length >= double(std::numeric_limits<int>::max() / 2))
        return std::nullopt;
    // Converted after the test above, as turning a NaN or an oversized double into an integer is
    // undefined. Half a second gives 22050 frames.
    const qsizetype frames = qsizetype(length);
    Platform::SoundBuffer buffer;
    buffer.sampleRate = sampleRate;
    buffer.channels = 2;
    // Frame j lies at 2j and 2j + 1, left and right. The zeros matter because notes are added to
    // what is there.
    buffer.samples.fill(0.0f, frames * 2);
    constexpr double twoPi = 6.283185307179586;
    for (const Note& note : notes) {
        const double startFrame = std::trunc(note.at * rate);
        if (!std::isfinite(startFrame) || startFrame < 0 || startFrame >= length)
            continue;
        const qsizetype start = qsizetype(startFrame);
        const double omega = twoPi * note.frequency;
        for (qsizetype j = start; j < frames; ++j) {
            const double t = double(j - start) / rate;
            // A base tone and two quieter overtones that die away faster the higher they are, so
            // the note starts bright and ends plain.
            const double tone = std::sin(omega * t) * std::exp(-11 * t) +
                                0.28 * std::sin(2 * omega * t) * std::exp(-16 * t) +
                                0.08 * std::sin(3.01 * omega * t) * std::exp(-22 * t);
            // The sound rises over 6 ms and falls over the last 20 ms, 882 frames, to avoid
            // clicks; the last frame is down to 1/882.
            const double attack = std::min(t / 0.006, 1.0);
            const double release = std::min(double(frames - j) / (rate * 0.02), 1.0);
            // Nothing clips here: the two copied notes together stay below (0.8 + 0.7) × 1.36 ×
            // 0.22, about 0.45, but louder notes could pass 1.
            const float sample = float((note.gain * (release * (attack * tone))) * 0.22);
            buffer.samples[j * 2] += sample;
            buffer.samples[j * 2 + 1] += sample;
        }
    }
    return buffer;
}

SoundBox::SoundBox(OutputFactory factory)
    : m_factory(std::move(factory))
{
}

SoundBox& SoundBox::shared()
{
    static SoundBox box;
    return box;
}

void SoundBox::play(const QList<Note>& notes)
{
    const auto buffer = render(notes, playedSeconds);
    if (!buffer)
        return;
    if (!m_output)
        m_output = m_factory();
    if (m_output)
        m_output->play(*buffer);
}

void SoundBox::stop()
{
    if (m_output)
        m_output->stop();
}

} // namespace Lexmond
