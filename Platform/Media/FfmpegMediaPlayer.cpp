#include "Platform/Media/FfmpegMediaPlayer.h"

#include "Platform/Media/VideoFrameReader.h"

#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace Platform {

// The worker's side: one reader for the current file, opened on first use.
struct FfmpegMediaPlayer::Decoder {
    QMutex lock;
    QString path;
    std::unique_ptr<VideoFrameReader> reader;

    // The picture at a time and the file's length; a null picture when the
    // file cannot be read.
    std::pair<QImage, double> at(const QString& file, double seconds)
    {
        QMutexLocker locked(&lock);
        if (file != path) {
            path = file;
            reader = VideoFrameReader::open(file);
        }
        if (!reader)
            return {QImage(), -1};
        std::optional<QImage> picture = reader->frame(seconds);
        return {picture ? *picture : QImage(), reader->duration()};
    }
};

std::unique_ptr<MediaPlayer> MediaPlayer::make()
{
    return std::make_unique<FfmpegMediaPlayer>();
}

FfmpegMediaPlayer::FfmpegMediaPlayer(const Clock& clock) : m_clock(clock), m_decoder(std::make_shared<Decoder>())
{
    m_pool.setMaxThreadCount(1);
    m_timer.setInterval(static_cast<int>(std::lround(tickInterval * 1000)));
    connect(&m_timer, &QTimer::timeout, this, &FfmpegMediaPlayer::tick);
}

FfmpegMediaPlayer::~FfmpegMediaPlayer()
{
    m_timer.stop();
    m_sound.stop();
    // Posted pictures name this object: let the worker finish first.
    m_pool.clear();
    m_pool.waitForDone();
}

void FfmpegMediaPlayer::setItem(const QString& path)
{
    m_timer.stop();
    m_sound.stop();
    m_path = path;
    ++m_item;
    m_forwardEnd.reset();
    m_length = 1e18;
    m_rate = 0;
    m_baseTime = 0;
    m_frame = QImage();
    m_playDecoding = false;
    m_playWanted.reset();
    if (!path.isEmpty())
        decode(0, {});
    emit frameChanged();
}

double FfmpegMediaPlayer::currentTime() const
{
    if (m_rate <= 0)
        return m_baseTime;
    return std::min(endTime(), m_baseTime + (m_clock.seconds() - m_baseClock) * m_rate);
}

double FfmpegMediaPlayer::endTime() const
{
    return std::min(m_forwardEnd.value_or(m_length), m_length);
}

void FfmpegMediaPlayer::setRate(double rate)
{
    m_baseTime = currentTime();
    m_baseClock = m_clock.seconds();
    m_rate = hasItem() ? std::max(0.0, rate) : 0;
    if (m_rate > 0)
        m_timer.start();
    else
        m_timer.stop();
    followWithSound();
}

void FfmpegMediaPlayer::setMuted(bool muted)
{
    if (muted == m_muted)
        return;
    m_muted = muted;
    followWithSound();
}

void FfmpegMediaPlayer::followWithSound()
{
    if (m_rate > 0 && !m_muted && hasItem())
        m_sound.start(m_path, currentTime(), std::min(endTime(), 1e9), m_rate);
    else
        m_sound.stop();
}

void FfmpegMediaPlayer::seek(double seconds, SeekDone done)
{
    m_baseTime = std::max(0.0, seconds);
    m_baseClock = m_clock.seconds();
    if (!hasItem()) {
        if (done)
            QMetaObject::invokeMethod(this, std::move(done), Qt::QueuedConnection);
        return;
    }
    if (m_rate > 0)
        followWithSound();
    decode(m_baseTime, std::move(done));
}

void FfmpegMediaPlayer::tick()
{
    const double now = currentTime();
    const bool atEnd = now >= endTime();
    if (atEnd) {
        m_baseTime = endTime();
        m_rate = 0;
        m_timer.stop();
        m_sound.stop();
    }
    emit ticked(now);
    if (m_playDecoding)
        m_playWanted = now;
    else {
        m_playDecoding = true;
        decode(now, {});
    }
    if (atEnd)
        emit reachedEnd();
}

void FfmpegMediaPlayer::decode(double seconds, SeekDone done)
{
    const std::shared_ptr<Decoder> decoder = m_decoder;
    const QString path = m_path;
    const quint64 item = m_item;
    const bool forPlay = !done;
    (void)QtConcurrent::run(&m_pool, [this, decoder, path, item, seconds, done = std::move(done), forPlay]() mutable {
        auto [picture, length] = decoder->at(path, seconds);
        QMetaObject::invokeMethod(
            this,
            [this, item, picture = std::move(picture), length, done = std::move(done), forPlay]() mutable {
                if (forPlay && item == m_item)
                    m_playDecoding = false;
                pictureArrived(item, std::move(picture), length, std::move(done));
                if (forPlay && item == m_item && m_playWanted) {
                    const double next = *m_playWanted;
                    m_playWanted.reset();
                    m_playDecoding = true;
                    decode(next, {});
                }
            },
            Qt::QueuedConnection);
    });
}

void FfmpegMediaPlayer::pictureArrived(quint64 item, QImage picture, double length, SeekDone done)
{
    if (item == m_item) {
        if (length > 0)
            m_length = length;
        if (!picture.isNull()) {
            m_frame = std::move(picture);
            emit frameChanged();
        }
    }
    // A seek of an item that has gone counts as finished too.
    if (done)
        done();
}

} // namespace Platform
