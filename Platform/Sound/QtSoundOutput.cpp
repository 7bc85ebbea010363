#include "Platform/Sound/QtSoundOutput.h"

#include "Platform/Sound/SoundModule.h"
#include "Platform/Sound/SoundSink.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Platform {

namespace {

// The samples in the sink's format: float as they are, else 16-bit integers.
QByteArray encode(const SoundBuffer& sound, SoundSink::Samples format)
{
    QByteArray bytes;
    if (format == SoundSink::Samples::float32) {
        bytes.resize(sound.samples.size() * qsizetype(sizeof(float)));
        std::memcpy(bytes.data(), sound.samples.constData(), size_t(bytes.size()));
        return bytes;
    }
    bytes.resize(sound.samples.size() * qsizetype(sizeof(qint16)));
    auto* out = reinterpret_cast<qint16*>(bytes.data());
    for (qsizetype i = 0; i < sound.samples.size(); ++i)
        out[i] = qint16(std::lround(std::clamp(sound.samples.at(i), -1.0f, 1.0f) * 32767.0f));
    return bytes;
}

} // namespace

QtSoundOutput::QtSoundOutput() = default;

QtSoundOutput::~QtSoundOutput() { stop(); }

void QtSoundOutput::play(const SoundBuffer& sound)
{
    stop();
    if (sound.frames() == 0)
        return;
    if (!m_sink)
        m_sink = SoundModule::makeSink();
    if (!m_sink)
        return;
    const std::optional<SoundSink::Samples> format = m_sink->open(sound.sampleRate, sound.channels);
    if (!format)
        return;

    m_bytes = encode(sound, *format);
    m_source.setBuffer(&m_bytes);
    if (!m_source.open(QIODevice::ReadOnly))
        return;
    if (!m_sink->start(&m_source))
        stop();
}

void QtSoundOutput::stop()
{
    if (m_sink)
        m_sink->stop();
    if (m_source.isOpen())
        m_source.close();
}

} // namespace Platform
