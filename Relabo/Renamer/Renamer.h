#pragma once

#include "Relabo/Renamer/Move.h"
#include "Relabo/Renamer/RenameError.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <optional>

namespace Relabo {

// Carries out a batch of renames as one operation: checks the batch first,
// orders the renames so that no file lands on a name still in use, breaks
// cycles (a swap, a loop, a change of composition) through one temporary name
// "Relabo-temp-<token>-<n>" in the cycle's folder, never replaces anything,
// and when a step fails puts back every step already done.
//
// Paths are compared in composed form (NameFold) with letter case kept, as
// Linux file systems compare names. On a volume that ignores case (a USB stick
// in FAT), a move whose target is the very file it moves (photo.JPG to
// photo.jpg) is a change of capitals and goes through a temporary name.
// Two files whose names differ only in how their accents are encoded may
// each take a new name that still differs that way; a move onto such a name
// waits for the file of that very spelling to leave.
//
// Everything runs on the caller's thread and blocks while the disk works.
struct Renamer {
    // Performs one step or says why it could not; tests hand in their own.
    using Step = std::function<std::optional<RenameError>(const Move&)>;

    struct Outcome {
        QList<Move> steps;  // the steps done, temporary ones included; none after a failure
        std::optional<RenameError> error;
        // After a failure whose put-back also failed: for each file that stayed
        // displaced, from is where it now is and to is where it was before.
        QList<Move> leftBehind;

        bool ok() const { return !error; }
    };

    // Groups the moves by the depth of their sources: the deepest first for a
    // rename (files inside a renamed folder move before the folder), the
    // shallowest first to put a batch back. Moves that change nothing are dropped.
    static Outcome apply(const QList<Move>& moves, bool shallowestFirst);
    static Outcome apply(const QList<Move>& moves, bool shallowestFirst, const Step& step);

    // Refuses a group whose source has gone, whose targets repeat, or whose
    // target is taken by a file that the group is not moving away.
    static std::optional<RenameError> check(const QList<Move>& group);
    // The steps of a group in an order that never needs an occupied name.
    static QList<Move> plan(const QList<Move>& group);
    // One rename that refuses to replace an existing target.
    static std::optional<RenameError> move(const Move& move);
    // Reverses the steps, last first; gives where the files that could not be
    // put back now are.
    static QStringList rollBack(const QList<Move>& steps);
    // The same, giving for each file left out of place where it is and where it belongs.
    static QList<Move> putBack(const QList<Move>& steps, const Step& step);
};

} // namespace Relabo
