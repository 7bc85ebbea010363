#pragma once

#include "Platform/Media/RawMovieSpec.h"

#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <vector>

// A movie that a benchmark reads or converts, drawn frame by frame and encoded
// once per run in a temporary folder of its own. When it cannot be written,
// the reason is printed and it is not ready.
struct BenchMovie {
    // Paints frame `index` on a picture of the movie's frame size.
    using Draw = std::function<void(int index, QImage& picture)>;
    // Fills frame `index`'s share of the sound: sampleRate / frameRate sample
    // frames of `channels` interleaved samples each.
    using Sound = std::function<void(int index, std::vector<float>& samples)>;

    // Writes `frames` frames into the folder under `name`; sound is asked for
    // only when the movie has a sample rate.
    BenchMovie(const QString& name, const Platform::RawMovieSpec& format, int frames, const Draw& draw,
               const Sound& sound = {});

    QTemporaryDir folder;
    QString path;
    bool ready = false;
};
