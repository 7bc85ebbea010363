#pragma once

#include <QtGlobal>

#include <optional>

namespace Loopra {

// The editor's live size estimate: measuring (with the last figure of the
// same format kept on screen), a figure, nothing to measure, or failed.
struct SizeEstimate {
    enum class Case { working, ready, none, unavailable };

    Case which = Case::none;
    std::optional<qint64> bytes;  // working: the previous figure; ready: the figure

    static SizeEstimate working(std::optional<qint64> previous) { return {Case::working, previous}; }
    static SizeEstimate ready(qint64 bytes) { return {Case::ready, bytes}; }
    static SizeEstimate none() { return {}; }
    static SizeEstimate unavailable() { return {Case::unavailable, std::nullopt}; }

    friend bool operator==(const SizeEstimate&, const SizeEstimate&) = default;
};

} // namespace Loopra
