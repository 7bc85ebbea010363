#include "Platform/Modules/Sound/QtAudioSink.h"

#include <QAudioSink>
#include <QMediaDevices>

namespace Platform {

QtAudioSink::QtAudioSink() = default;

QtAudioSink::~QtAudioSink() { stop(); }

std::optional<SoundSink::Samples> QtAudioSink::open(int sampleRate, int channels)
{
    stop();
    m_device = QMediaDevices::defaultAudioOutput();
    if (m_device.isNull())
        return std::nullopt;
    m_format = QAudioFormat();
    m_format.setSampleRate(sampleRate);
    m_format.setChannelCount(channels);
    m_format.setSampleFormat(QAudioFormat::Float);
    if (m_device.isFormatSupported(m_format))
        return Samples::float32;
    m_format.setSampleFormat(QAudioFormat::Int16);
    if (m_device.isFormatSupported(m_format))
        return Samples::int16;
    return std::nullopt;
}

bool QtAudioSink::start(QIODevice* source)
{
    stop();
    if (m_device.isNull() || !m_format.isValid())
        return false;
    m_sink = std::make_unique<QAudioSink>(m_device, m_format);
    m_sink->start(source);
    if (m_sink->error() != QAudio::NoError) {
        stop();
        return false;
    }
    return true;
}

void QtAudioSink::stop()
{
    if (m_sink) {
        m_sink->stop();
        m_sink.reset();
    }
}

} // namespace Platform

// The module's one entry point; everything else in it is hidden.
extern "C" __attribute__((visibility("default"))) Platform::SoundSink* kesp_make_sound_sink()
{
    return new Platform::QtAudioSink();
}
