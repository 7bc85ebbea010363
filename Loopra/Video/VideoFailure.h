#pragma once

#include "Loopra/Video/ClipError.h"

#include <optional>

namespace Loopra {

// How some video work ended without its result: with a ClipError, or
// because the caller cancelled it.
class VideoFailure {
public:
    VideoFailure(ClipError error) : m_error(std::move(error)) {}  // NOLINT: a ClipError is a failure
    static VideoFailure cancelled() { return VideoFailure(); }

    bool isCancelled() const { return !m_error; }
    const std::optional<ClipError>& clipError() const { return m_error; }
    // The words for the user; cancellation has its own.
    QString message() const { return m_error ? m_error->errorDescription() : QStringLiteral("Cancelled."); }

    friend bool operator==(const VideoFailure&, const VideoFailure&) = default;

private:
    VideoFailure() = default;
    std::optional<ClipError> m_error;
};

} // namespace Loopra
