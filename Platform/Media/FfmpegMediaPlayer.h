#pragma once

#include "Platform/Media/MediaPlayer.h"
#include "Platform/Media/PlayerSound.h"
#include "Platform/Time/Clock.h"

#include <QList>
#include <QThreadPool>
#include <QTimer>

#include <memory>

namespace Platform {

// The editor's player over our FFmpeg frame reading: pictures are decoded on
// a worker thread of its own (an exact frame for every seek, the latest time
// while playing) and handed to the main thread; time runs on the clock at
// the rate. Sound, when not muted, plays from the same time at the rate
// with its pitch kept.
class FfmpegMediaPlayer : public MediaPlayer {
    Q_OBJECT
public:
    explicit FfmpegMediaPlayer(const Clock& clock = Clock::system());
    ~FfmpegMediaPlayer() override;

    void setItem(const QString& path) override;
    bool hasItem() const override { return !m_path.isEmpty(); }
    void setForwardEnd(std::optional<double> seconds) override { m_forwardEnd = seconds; }
    void setRate(double rate) override;
    double rate() const override { return m_rate; }
    void seek(double seconds, SeekDone done) override;
    void setMuted(bool muted) override;
    bool isMuted() const override { return m_muted; }
    double currentTime() const override;
    QImage currentFrame() const override { return m_frame; }

private:
    struct Decoder;

    void tick();
    // Asks the worker for the picture at a time; `done` runs once it shows.
    void decode(double seconds, SeekDone done);
    void pictureArrived(quint64 item, QImage picture, double length, SeekDone done);
    double endTime() const;
    // Starts the sound at the current time when playing and not muted, else stops it.
    void followWithSound();

    const Clock& m_clock;
    std::shared_ptr<Decoder> m_decoder;
    QThreadPool m_pool;
    QTimer m_timer;
    QString m_path;
    quint64 m_item = 0;  // counts items so pictures of an old one are dropped
    std::optional<double> m_forwardEnd;
    double m_length = 1e18;  // known once the worker has opened the file
    double m_rate = 0;
    double m_baseTime = 0;   // the time when the rate was last set
    double m_baseClock = 0;  // the clock then
    bool m_muted = false;
    QImage m_frame;
    PlayerSound m_sound;
    // Playing asks for one picture at a time; a time that comes meanwhile waits.
    bool m_playDecoding = false;
    std::optional<double> m_playWanted;
};

} // namespace Platform
