#pragma once

#include "Platform/Media/MediaPlayer.h"

#include <QList>

namespace Platform {

// A player that moves only when told: advance() plays time on by ticks,
// seeks wait until finishSeeks(). It records every seek and rate it was
// given. For tests of what drives a player.
class ManualMediaPlayer : public MediaPlayer {
    Q_OBJECT
public:
    ManualMediaPlayer() = default;

    void setItem(const QString& path) override;
    bool hasItem() const override { return !m_item.isEmpty(); }
    void setForwardEnd(std::optional<double> seconds) override { m_forwardEnd = seconds; }
    void setRate(double rate) override;
    double rate() const override { return m_rate; }
    void seek(double seconds, SeekDone done) override;
    void setMuted(bool muted) override { m_muted = muted; }
    bool isMuted() const override { return m_muted; }
    double currentTime() const override { return m_time; }
    QImage currentFrame() const override { return m_frame; }

    // Plays `seconds` of wall time on at the rate, one tick at a time, and
    // stops at the forward end (or `length`) saying reachedEnd.
    void advance(double seconds);
    // Completes every seek asked for so far, in order.
    void finishSeeks();

    QString item() const { return m_item; }
    std::optional<double> forwardEnd() const { return m_forwardEnd; }
    int pendingSeeks() const { return static_cast<int>(m_pending.size()); }
    // Every seek time and every rate given, in order.
    QList<double> seeks;
    QList<double> rates;
    // The length of the item, where playing stops without a forward end.
    double length = 1e9;
    // What currentFrame() shows.
    void setFrame(const QImage& frame) { m_frame = frame; }

private:
    QString m_item;
    std::optional<double> m_forwardEnd;
    double m_rate = 0;
    double m_time = 0;
    bool m_muted = false;
    QImage m_frame;
    QList<SeekDone> m_pending;
};

} // namespace Platform
