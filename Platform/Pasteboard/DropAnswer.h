#pragma once

class QWidget;

namespace Platform {

// What a window of ours tells the program whose drag is over it: whether a
// drop there would be taken now. The toolkit answers each place the program
// names as the question comes; a program asks again only when the pointer
// moves after the answer, so one that was answered late may hold an answer
// for a place the pointer has left. Between its questions the window tells
// it when its answer changes, so the program lets go on the window's latest
// word, never on an older one.
class DropAnswer {
public:
    virtual ~DropAnswer() = default;
    // Tells the program whose drag is over the window whether a drop now
    // would be taken (a copy); nothing when no other program's drag is over it.
    virtual void tell(const QWidget& window, bool takes) = 0;
};

} // namespace Platform
