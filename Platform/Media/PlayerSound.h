#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <memory>

class QAudioSink;

namespace Platform {

class SoundPipe;

// The editor player's sound: a file's audio from one time to another at a
// tempo (pitch kept), streamed to the default output device. Sound that
// cannot be played (no device, no audio track) is simply not heard.
// Main thread only.
class PlayerSound {
public:
    PlayerSound();
    ~PlayerSound();

    void start(const QString& path, double from, double to, double tempo);
    void stop();
    bool isPlaying() const { return m_sink != nullptr; }

private:
    class Feed;

    std::unique_ptr<Feed> m_feed;
    std::unique_ptr<QAudioSink> m_sink;
};

} // namespace Platform
