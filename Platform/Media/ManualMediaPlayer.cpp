#include "Platform/Media/ManualMediaPlayer.h"

#include <algorithm>

namespace Platform {

void ManualMediaPlayer::setItem(const QString& path)
{
    m_item = path;
    m_forwardEnd.reset();
    m_rate = 0;
    m_time = 0;
}

void ManualMediaPlayer::setRate(double rate)
{
    m_rate = rate;
    rates.append(rate);
}

void ManualMediaPlayer::seek(double seconds, SeekDone done)
{
    seeks.append(seconds);
    m_time = seconds;
    m_pending.append(std::move(done));
}

void ManualMediaPlayer::finishSeeks()
{
    // A completion may seek again: finish only what was asked before.
    QList<SeekDone> pending;
    pending.swap(m_pending);
    for (SeekDone& done : pending)
        if (done)
            done();
}

void ManualMediaPlayer::advance(double seconds)
{
    double left = seconds;
    while (left > 1e-9 && m_rate > 0 && hasItem()) {
        const double step = std::min(left, tickInterval);
        left -= step;
        const double end = std::min(m_forwardEnd.value_or(length), length);
        m_time = std::min(end, m_time + step * m_rate);
        emit ticked(m_time);
        if (m_time >= end) {
            m_rate = 0;
            emit reachedEnd();
            return;
        }
    }
}

} // namespace Platform
