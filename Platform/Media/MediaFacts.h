#pragma once

#include <QSize>
#include <QString>
#include <QTransform>

namespace Platform {

// What a look at a media file's headers tells, without decoding it. Times are
// seconds on the file's own timeline, whose zero is where its earliest stream
// starts.
struct MediaFacts {
    QString container;            // FFmpeg's demuxer name: "mov,mp4,m4a,3gp,3g2,mj2", "wav", ...
    double duration = 0;          // the longest stream's length; 0 when unknown

    // The first video stream (a cover picture attached to a sound file is not one).
    bool hasVideo = false;
    bool videoDecodable = false;  // a decoder for its codec is present
    QString videoCodec;           // "h264", "hevc", "mpeg4", ...
    QString videoCodecTag;        // the stored four-character code: "avc1", "hvc1", "hev1"; empty when none
    QString videoProfile;         // "High", "Main", ...; empty when none
    QSize naturalSize;            // as stored, before the display transform
    QTransform transform;         // the display transform of the stream (identity when none)
    double nominalFrameRate = 0;  // average frames per second; 0 when unknown
    double minFrameDuration = 0;  // the shortest gap between two frames; 0 when unknown
    qint64 videoFrames = 0;       // frame count the container states; 0 when it states none
    double videoStart = 0;
    double videoDuration = 0;
    qint64 videoBitRate = 0;
    QString colorPrimaries;       // "bt709", ...; empty when unspecified
    QString colorTransfer;
    QString colorMatrix;

    // The first audio stream.
    bool hasAudio = false;
    QString audioCodec;           // "aac", "pcm_s16le", ...
    int sampleRate = 0;
    int channels = 0;
    double audioStart = 0;
    double audioDuration = 0;
    qint64 audioBitRate = 0;

    // Encrypted tracks (common encryption, FairPlay sample entries).
    bool protectedContent = false;

    // The picture as shown: the stored rectangle through the display transform,
    // each side rounded to whole pixels.
    QSize orientedSize() const;
    // Whether the display transform turns or mirrors the stored picture.
    bool isTransformed() const { return !transform.isIdentity(); }
};

} // namespace Platform
