#include "Holdra/Panel/DragWatcher.h"

namespace Holdra {

void DragWatcher::pressed(qint64 changeCount) { phase = {Phase::Kind::pressed, changeCount, std::nullopt}; }

DragWatcher::Verdict DragWatcher::moved(double time, bool appearOnDrag, bool shelfVisible, const Looker& look)
{
    switch (phase.kind) {
    case Phase::Kind::carryingFiles:
    case Phase::Kind::carryingOther:
        return Verdict::none;
    case Phase::Kind::idle: {
        // A press that began before the watch: whatever is on the pasteboard
        // now belongs to it, so only a later change counts as a new drag.
        const Look seen = look();
        phase = {Phase::Kind::pressed, seen.changeCount, time};
        return Verdict::none;
    }
    case Phase::Kind::pressed:
        break;
    }
    if (phase.lastLook && *phase.lastLook <= time && time - *phase.lastLook < lookInterval)
        return Verdict::none;
    const Look seen = look();
    if (seen.changeCount == phase.baseline) {
        phase.lastLook = time;
        return Verdict::none;
    }
    switch (seen.content) {
    case Content::files:
        phase = {Phase::Kind::carryingFiles, 0, std::nullopt};
        if (appearOnDrag && !shelfVisible) {
            raisedByDrag = true;
            return Verdict::show;
        }
        return Verdict::none;
    case Content::other:
        phase = {Phase::Kind::carryingOther, 0, std::nullopt};
        return Verdict::none;
    case Content::nothing:
        // Caught between the pasteboard being emptied and filled: look again later.
        phase.lastLook = time;
        return Verdict::none;
    }
    return Verdict::none;
}

bool DragWatcher::released()
{
    const bool files = phase.kind == Phase::Kind::carryingFiles;
    phase = {};
    return files;
}

DragWatcher::Verdict DragWatcher::settle(int receiving, bool shelfEmpty)
{
    if (!raisedByDrag || receiving >= 1)
        return Verdict::none;
    raisedByDrag = false;
    return shelfEmpty ? Verdict::hide : Verdict::none;
}

} // namespace Holdra
