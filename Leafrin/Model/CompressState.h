#pragma once

#include "Leafrin/Compress/CompressOutcome.h"

#include <optional>

namespace Leafrin {

// Where the compress tool stands for the open file and preset.
struct CompressState {
    enum class Kind { idle, working, done, failed };
    Kind kind = Kind::idle;
    std::optional<CompressOutcome> outcome;  // done only

    static CompressState idle() { return {}; }
    static CompressState working() { return {Kind::working, std::nullopt}; }
    static CompressState done(CompressOutcome outcome) { return {Kind::done, std::move(outcome)}; }
    static CompressState failed() { return {Kind::failed, std::nullopt}; }
};

} // namespace Leafrin
