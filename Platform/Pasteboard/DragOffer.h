#pragma once

#include <Qt>

#include <functional>
#include <memory>

namespace Platform {

// What one of our drags offers the program it is over (copy, move, link),
// kept to the keys held while the drag runs, as GTK's drags keep theirs:
// Qt fixes the offer as the drag starts, and a file manager that reads Ctrl
// and Shift from the offer would not see them go down or up later. Lives
// from just before the drag's exec() until it returns; does nothing where
// the window system gives no way (off X11).
class DragOffer {
public:
    // What the drag offers with these keys held.
    using Rule = std::function<Qt::DropActions(Qt::KeyboardModifiers keys)>;

    virtual ~DragOffer() = default;

    // For a drag about to run whose exec() is given `offered`, the rule's
    // word for the keys held as it starts.
    static std::unique_ptr<DragOffer> follow(Qt::DropActions offered, Rule rule);
};

} // namespace Platform
