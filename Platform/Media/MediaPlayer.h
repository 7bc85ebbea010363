#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace Platform {

// Plays one movie file for an editor: exact seeks with a completion, a rate,
// an optional time to stop at, a tick while playing and the picture now
// showing. Lives on the main thread; every signal and completion arrives there.
class MediaPlayer : public QObject {
    Q_OBJECT
public:
    // How often `ticked` comes while playing.
    static constexpr double tickInterval = 1.0 / 30.0;

    using SeekDone = std::function<void()>;

    ~MediaPlayer() override = default;

    // The file to play; an empty path removes the item. A new item starts
    // paused at 0 with no end time.
    virtual void setItem(const QString& path) = 0;
    virtual bool hasItem() const = 0;
    // Playing forward stops by itself at this time (and says `reachedEnd`);
    // none plays to the end of the file.
    virtual void setForwardEnd(std::optional<double> seconds) = 0;
    // Plays from the current time at the rate (1 is normal speed); 0 pauses.
    virtual void setRate(double rate) = 0;
    void pause() { setRate(0); }
    virtual double rate() const = 0;
    // Moves to the exact time; `done` runs once on the main thread when the
    // picture there is showing, or when a later seek took over.
    virtual void seek(double seconds, SeekDone done) = 0;
    virtual void setMuted(bool muted) = 0;
    virtual bool isMuted() const = 0;
    virtual double currentTime() const = 0;
    // The picture now showing, upright; null before the first one.
    virtual QImage currentFrame() const = 0;

    // Our FFmpeg player.
    static std::unique_ptr<MediaPlayer> make();

signals:
    // Every tickInterval while playing, with the current time.
    void ticked(double seconds);
    // Playback stopped at the forward end or the file's end.
    void reachedEnd();
    // A new picture is showing.
    void frameChanged();
};

} // namespace Platform
