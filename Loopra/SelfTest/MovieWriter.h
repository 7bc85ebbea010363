#pragma once

#include "Loopra/SelfTest/MovieSpec.h"
#include "Loopra/Video/VideoFailure.h"

#include <QString>

#include <chrono>
#include <optional>

namespace Loopra::SelfTest {

// Writes a test movie: H.264 at the movie's average bit rate, AAC at 96 kbit/s
// from the test tone, frame times on a 1/60000 s clock, a quarter turn as the
// stream's display matrix. Removes any file at the path first. Returns once
// the file is whole, or with a "test video: …" encoder error; an encoder that
// takes longer than the limit is given up on (it finishes on its own thread).
std::optional<VideoFailure> makeMovie(const MovieSpec& spec, const QString& path,
                                      std::chrono::seconds limit = std::chrono::seconds(240));

} // namespace Loopra::SelfTest
