#pragma once

#include "Loopra/Video/VideoFailure.h"

#include <utility>
#include <variant>

namespace Loopra {

// A value, or the VideoFailure that kept it from being made. The engine reports
// its failures this way; only the notch jobs turn them into FileJobError.
template <typename T>
class VideoResult {
public:
    VideoResult(T value) : m_content(std::move(value)) {}                 // NOLINT: implicit on purpose
    VideoResult(VideoFailure failure) : m_content(std::move(failure)) {}  // NOLINT
    VideoResult(ClipError error) : m_content(VideoFailure(std::move(error))) {}  // NOLINT

    bool ok() const { return std::holds_alternative<T>(m_content); }
    explicit operator bool() const { return ok(); }

    const T& value() const { return std::get<T>(m_content); }
    T& value() { return std::get<T>(m_content); }
    const T* operator->() const { return &value(); }
    const T& operator*() const { return value(); }

    const VideoFailure& failure() const { return std::get<VideoFailure>(m_content); }

private:
    std::variant<T, VideoFailure> m_content;
};

} // namespace Loopra
