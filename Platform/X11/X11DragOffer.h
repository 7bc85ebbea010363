#pragma once

#include "Platform/Pasteboard/DragOffer.h"

#include <xcb/xcb.h>

namespace Platform::X11 {

// What one of our drags offers on X11, kept to the keys held while it runs.
// Qt's xcb drag writes XdndActionList on its source window (the one each
// XdndPosition names, which owns XdndSelection) just before it sends an
// XdndPosition, and only when its own list changes: the actions exec() was
// given, the one its keys ask for first. It reads the keys from each
// pointer move, and from each key event its windows get, which sends a
// fresh XdndPosition too. GTK's targets read the list again each time it
// changes. So, until the button comes up (the drop):
//  - the keys are read from the same events, before Qt's drag reads them;
//    when they change, the list (and its XdndActionDescription, a word for
//    each action in the same order) is written as the rule says, ahead of
//    the XdndPosition Qt sends for that event;
//  - where the action Qt's keys ask for changes (Shift, Ctrl+Shift), Qt
//    writes its own list just before that XdndPosition, after ours; so at
//    the next two XdndStatus answers after a change (the first may answer a
//    position sent before it) ours is written again, ahead of the next one;
//  - nothing is written before another program first answers: its answer
//    names the source window, and no program reads the list before;
//  - as the button comes up ours is written once more, just before Qt
//    sends the drop.
// Qt, writing only when its own list changes, would leave one of ours for
// the program's next drag, so the list goes back to the actions exec() was
// given (Qt's, as a set) once the program that took the drop says it is
// done (XdndFinished), or at the next mouse press in this program, which
// comes before any drag of its own: until then that program may read the
// list again to act on the drop. Never waits on the X server. Main thread.
class X11DragOffer : public DragOffer {
public:
    X11DragOffer(xcb_connection_t* connection, Qt::DropActions offered, Rule rule);
    // The drag's loop has returned.
    ~X11DragOffer() override;
    X11DragOffer(const X11DragOffer&) = delete;
    X11DragOffer& operator=(const X11DragOffer&) = delete;

private:
    class Keeper;
    // Outlives this while the list is to be put back; deletes itself.
    Keeper* m_keeper;
};

} // namespace Platform::X11
