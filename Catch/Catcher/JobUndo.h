#pragma once

#include "Catch/Catcher/JobFootprint.h"
#include "Catch/Catcher/UndoLeft.h"
#include "ToolKit/Jobs/FileJobResult.h"

namespace Catch {

// Reverses a finished job: files it moved go back to their old places (never
// over something that stands there now), and what it moved to the bin comes
// back only while it is the item the job put there (another file binned
// under its name, or put there by another program, stays in the bin);
// otherwise the files it made go to the bin. An item the job's writing steps told of (FileJobResult::written)
// goes only while it is still what the job wrote: a made file another
// program has renamed over or written into, a made folder another program
// has written into, and a file another program has put in the place of a
// moved one, stay where they are, whole; one changed on its way to the bin
// goes back, unless another has been put in its place meanwhile: then it
// stays in the bin. Gives what could not be undone, and why, and where
// what went to the bin lies, so nobody is told "everything's as it was"
// when it is not, nor that an item in the bin is where it was, nor that
// one gone from the bin is still there. Every
// file is taken by the bytes its URL holds, so one whose name is not UTF-8
// is undone as any other.
struct JobUndo {
    static UndoLeft undo(const ToolKit::FileJobResult& result, const JobFootprint& footprint);
};

} // namespace Catch
