#include "Platform/Sound/QtSoundOutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Platform {

namespace {

// The samples in the sink's format: float as they are, else 16-bit integers.
QByteArray encode(const SoundBuffer& sound, QAudioFormat::SampleFormat format)
{
    QByteArray bytes;
    if (format == QAudioFormat::Float) {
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
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull() || sound.frames() == 0)
        return;
    QAudioFormat format;
    format.setSampleRate(sound.sampleRate);
    format.setChannelCount(sound.channels);
    format.setSampleFormat(QAudioFormat::Float);
    if (!device.isFormatSupported(format))
        format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format))
        return;

    m_bytes = encode(sound, format.sampleFormat());
    m_source.setBuffer(&m_bytes);
    if (!m_source.open(QIODevice::ReadOnly))
        return;
    m_sink = std::make_unique<QAudioSink>(device, format);
    m_sink->start(&m_source);
    if (m_sink->error() != QAudio::NoError)
        stop();
}

void QtSoundOutput::stop()
{
    if (m_sink) {
        m_sink->stop();
        m_sink.reset();
    }
    if (m_source.isOpen())
        m_source.close();
}

} // namespace Platform
