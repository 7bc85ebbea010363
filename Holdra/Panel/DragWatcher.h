#pragma once

#include <QtGlobal>

#include <functional>
#include <optional>

namespace Holdra {

// Turns the left button's story and looks at the drag pasteboard into
// verdicts for the shelf: come in for a drag of files, go again when that
// drag ended elsewhere and the shelf is still empty. A plain value: it
// touches no window, pasteboard or clock, so tests drive it step by step.
class DragWatcher {
public:
    enum class Content { files, other, nothing };
    enum class Verdict { none, show, hide };
    // What one look at the drag pasteboard saw.
    struct Look {
        qint64 changeCount = 0;
        Content content = Content::nothing;
    };
    using Looker = std::function<Look()>;

    struct Phase {
        enum class Kind { pressed, idle, carryingFiles, carryingOther };
        Kind kind = Kind::idle;
        qint64 baseline = 0;             // pressed: the change count when the press began
        std::optional<double> lastLook;  // pressed: when the pasteboard was last looked at
        friend bool operator==(const Phase&, const Phase&) = default;
    };

    // The pasteboard is looked at no more often than this, in seconds of event time.
    static constexpr double lookInterval = 0.05;

    Phase phase;
    // The shelf is on screen only because a drag of files brought it up.
    bool raisedByDrag = false;

    void pressed(qint64 changeCount);
    // A movement with the button held; looks at most once.
    Verdict moved(double time, bool appearOnDrag, bool shelfVisible, const Looker& look);
    // The button came up; true when a settle is due.
    bool released();
    // The delayed end of a drag: receiving counts promised files still on their way.
    Verdict settle(int receiving, bool shelfEmpty);
};

} // namespace Holdra
