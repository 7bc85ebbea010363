#pragma once

#include "Loopra/Video/VideoFailure.h"

#include <QString>

#include <chrono>
#include <optional>

namespace Loopra::SelfTest {

class CheckRecorder;

// The jobs the notch offers for videos and sound, run on files like the ones
// users drop (a large screen recording with sound, a silent video, a voice
// memo): which jobs are offered, what each makes, the refusal for a silent
// video, and that no original changes. Lines read "PASS  chip: name".
struct ChipChecks {
    // The folder's name starts so.
    static constexpr const char* folderPrefix = "Loopra-chipcheck-";

    // Runs the checks in a fresh folder in `parent` while the calling thread
    // serves its event loop; a run past the limit is recorded as failed,
    // cancelled before its next job and waited for. Prints the summary,
    // removes the folder and answers whether every check passed.
    static bool run(const QString& parent, std::chrono::milliseconds limit);
    // The checks in a folder (made here); the failure that kept them from going on.
    static std::optional<VideoFailure> runIn(CheckRecorder& checks, const QString& folder);

    // Two seconds of a 440 Hz tone become a voice memo: a WAV of 16-bit
    // little-endian stereo samples at 44.1 kHz. False with the reason on failure.
    static bool writeTone(const QString& path, double seconds, QString* error = nullptr);
    // An original's fingerprint: the SHA-256 of its content in lower-case hex;
    // empty when it cannot be read.
    static QString fingerprint(const QString& path);
    // Whether every original could be read and still reads the same.
    static bool unchanged(const QStringList& before, const QStringList& after);
};

} // namespace Loopra::SelfTest
