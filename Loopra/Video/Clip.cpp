#include "Loopra/Video/Clip.h"

#include "Platform/Media/MediaProbe.h"

#include <QFileInfo>

#include <cmath>

namespace Loopra {

VideoResult<Clip> Clip::load(const QUrl& url)
{
    // Whatever FFmpeg says about a file it cannot open, to the user it is a
    // file without a movie in it.
    const auto facts = Platform::MediaProbe::read(url.toLocalFile());
    if (!facts)
        return ClipError::noVideo();
    return fromFacts(url, *facts);
}

QSizeF Clip::uprightSize(const QSizeF& natural, const QTransform& transform)
{
    const QRectF shown = transform.mapRect(QRectF(QPointF(0, 0), natural));
    return QSizeF(std::round(std::abs(shown.width())), std::round(std::abs(shown.height())));
}

QTransform Clip::onCanvas(const QSizeF& natural, const QTransform& transform)
{
    const QRectF turned = transform.mapRect(QRectF(QPointF(0, 0), natural));
    return transform * QTransform::fromTranslate(-turned.left(), -turned.top());
}

VideoResult<Clip> Clip::fromFacts(const QUrl& url, const Platform::MediaFacts& facts)
{
    if (facts.protectedContent)
        return ClipError::protectedContent();
    if (!facts.hasVideo || !facts.videoDecodable)
        return ClipError::noVideo();
    if (!std::isfinite(facts.duration) || facts.duration <= 0)
        return ClipError::noVideo();
    if (facts.naturalSize.width() < 2 || facts.naturalSize.height() < 2)
        return ClipError::noVideo();

    Clip clip;
    clip.url = url;
    clip.asset = std::make_shared<const Platform::MediaFacts>(facts);
    clip.duration = facts.duration;
    clip.naturalSize = QSizeF(facts.naturalSize);
    clip.transform = facts.transform;
    clip.orientedSize = uprightSize(clip.naturalSize, clip.transform);
    clip.frameRate = facts.nominalFrameRate > 0 ? facts.nominalFrameRate : 30.0;
    const double shortest = facts.minFrameDuration;
    clip.frameDuration = (std::isfinite(shortest) && shortest > 0 && shortest <= 1) ? shortest : 1.0 / clip.frameRate;
    clip.hasAudio = facts.hasAudio;
    clip.fileSize = byteSize(url);
    return clip;
}

qint64 Clip::byteSize(const QUrl& of)
{
    const QFileInfo info(of.toLocalFile());
    return info.exists() && info.isFile() ? info.size() : 0;
}

} // namespace Loopra
