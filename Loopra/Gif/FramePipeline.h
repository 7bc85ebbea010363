#pragma once

#include "Loopra/Gif/FrameReader.h"

namespace Loopra {

// Reads frames one step ahead: the reader decodes on a thread of the pool of
// long work while the caller's `each` works on the frames already read, in
// order, on the calling thread. When that pool has no thread free, it simply
// reads in line. Same answers as FrameReader::read.
class FramePipeline {
public:
    static std::optional<VideoFailure> read(FrameReader& reader, const QList<double>& times,
                                            const FrameReader::Each& each, const std::atomic_bool* cancel,
                                            int depth = 3);
};

} // namespace Loopra
