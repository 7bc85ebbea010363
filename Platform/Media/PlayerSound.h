#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <memory>

namespace Platform {

class SoundPipe;
class SoundSink;

// The editor player's sound: a file's audio from one time to another at a
// tempo (pitch kept), streamed to the default output device. Sound that
// cannot be played (no device, no audio track, no sound module) is simply
// not heard. Main thread only.
class PlayerSound {
public:
    PlayerSound();
    ~PlayerSound();

    void start(const QString& path, double from, double to, double tempo);
    void stop();
    bool isPlaying() const { return m_feed != nullptr; }

private:
    class Feed;

    std::unique_ptr<Feed> m_feed;
    std::unique_ptr<SoundSink> m_sink;
};

} // namespace Platform
