#pragma once

#include "Loopra/Video/VideoResult.h"

#include "Platform/Media/MediaFacts.h"

#include <QSizeF>
#include <QTransform>
#include <QUrl>

#include <memory>

namespace Loopra {

// One loaded movie: what every video job starts from. Copies share the one
// set of facts read from the file.
struct Clip {
    QUrl url;
    std::shared_ptr<const Platform::MediaFacts> asset;
    double duration = 0;       // seconds, finite and above 0
    QSizeF naturalSize;        // as stored, each side at least 2
    QTransform transform;      // the stored picture to the shown one
    QSizeF orientedSize;       // as shown, whole pixels
    double frameRate = 30;     // frames per second
    double frameDuration = 1.0 / 30;  // the shortest frame, seconds
    bool hasAudio = false;
    qint64 fileSize = 0;

    // Opens and checks a movie file. Fails with noVideo for anything that is
    // not a playable movie, protectedContent for encrypted ones.
    static VideoResult<Clip> load(const QUrl& url);
    // The checks and derived fields of load() over facts already read.
    static VideoResult<Clip> fromFacts(const QUrl& url, const Platform::MediaFacts& facts);
    // The shown size of a stored picture under its transform: the turned
    // rectangle's sides, rounded to whole pixels.
    static QSizeF uprightSize(const QSizeF& natural, const QTransform& transform);
    // The transform followed by the move that brings the turned picture's
    // top-left corner to (0, 0), so it lands on the upright canvas.
    static QTransform onCanvas(const QSizeF& natural, const QTransform& transform);
    // The file's size in bytes; 0 when it cannot be read.
    static qint64 byteSize(const QUrl& of);

    QString path() const { return url.toLocalFile(); }
};

} // namespace Loopra
