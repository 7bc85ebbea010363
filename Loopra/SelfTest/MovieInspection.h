#pragma once

#include "Loopra/Video/VideoResult.h"

#include <QSizeF>
#include <QString>
#include <QTransform>
#include <QUrl>

namespace Loopra::SelfTest {

// The facts of a written movie, read back from disk apart from what the
// engine reported about it.
struct Movie {
    double duration = 0;
    QSizeF size;             // the first video stream as stored, before its turn
    QTransform transform;    // its display transform
    bool hasAudio = false;
    bool playable = false;   // a decoder opens and the first frame decodes
    qint64 frames = 0;       // pictures a full decode delivers
    QString codec;           // the stored four-character code: "avc1", "hvc1"
    qint64 bytes = 0;
};

// Reads a movie's facts; fails with the reader's words for a file that is
// not a movie. A file without video is no failure: its size and frames are 0.
VideoResult<Movie> inspect(const QUrl& file);

} // namespace Loopra::SelfTest
