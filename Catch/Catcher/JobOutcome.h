#pragma once

#include "Catch/Catcher/JobFootprint.h"
#include "ToolKit/Jobs/FileJobResult.h"

#include <QString>
#include <optional>

namespace Catch {

// How a job that ran on a worker went: its result, or the message of its
// failure (and whether it left part of its work done), and what stood on disk before it ran (for undo).
struct JobOutcome {
    std::optional<ToolKit::FileJobResult> result;
    QString failure;
    // The job failed after part of it was done, and that part stays.
    bool partlyDone = false;
    JobFootprint footprint;
};

} // namespace Catch
