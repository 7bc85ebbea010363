#pragma once

#include "Holdra/Panel/DragWatcher.h"

namespace Holdra::SelfTest {

// A drag pasteboard and a clock made up for the drag watcher's checks: each
// movement is handed to the shelf's own watcher, with a look at the
// made-up pasteboard that counts the reads.
struct Scene {
    DragWatcher watcher;
    qint64 changeCount = 100;
    DragWatcher::Content content = DragWatcher::Content::nothing;
    int looks = 0;
    double clock = 50;

    // A press made at change count 100 after which a drag of files filled the pasteboard.
    static Scene freshPressWithFiles();

    // Moves the clock on by the step and lets the watcher judge the movement.
    DragWatcher::Verdict move(bool appearOnDrag = true, bool shelfVisible = false, double by = 0.1);
};

} // namespace Holdra::SelfTest
