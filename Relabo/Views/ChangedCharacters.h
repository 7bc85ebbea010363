#pragma once

#include "Relabo/Views/ChangedRun.h"

namespace Relabo {

// Which characters of a new name the rules changed: a longest common
// subsequence of user-perceived characters, with short matches in the middle
// dropped so whole changed stretches stand out instead of stray letters.
// Joining the runs gives the new name; neighbouring runs differ in their flag.
struct ChangedCharacters {
    // Names longer than this (in characters) are not compared: all is changed.
    static constexpr qsizetype longestCompared = 512;
    // A matching stretch this long is kept wherever it lies.
    static constexpr qsizetype shortestKept = 4;

    static ChangedRuns of(const QString& oldName, const QString& newName);
};

} // namespace Relabo
