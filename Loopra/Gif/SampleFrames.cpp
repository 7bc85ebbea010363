#include "Loopra/Gif/SampleFrames.h"

namespace Loopra {

SampleFrames& SampleFrames::shared()
{
    static SampleFrames instance;
    return instance;
}

std::optional<SampleFrames::Frames> SampleFrames::frames(const Key& key) const
{
    const QMutexLocker locker(&m_lock);
    if (m_key && *m_key == key)
        return m_frames;
    return std::nullopt;
}

void SampleFrames::store(const Key& key, const Frames& frames)
{
    const QMutexLocker locker(&m_lock);
    m_key = key;
    m_frames = frames;
    ++m_stores;
}

int SampleFrames::stores() const
{
    const QMutexLocker locker(&m_lock);
    return m_stores;
}

} // namespace Loopra
