#pragma once

#include <optional>
#include <QtGlobal>

namespace Catch {

// Tells a file drag from clicks, window moves and drags of text: a drag that
// begins after the left button went down replaces the drag pasteboard, so its
// change count differs from the one seen at the press. Reports the start once
// per press and the end once, on the release.
class DragSpotter {
public:
    enum class Change { none, started, ended };

    // The left button went down; count is the drag pasteboard's change count now.
    void down(qint64 count);
    // The pointer moved with the button down; hasFiles tells whether the drag
    // pasteboard carries files or file promises.
    Change dragged(qint64 count, bool hasFiles);
    // The left button went up.
    Change up();

    bool isPressed() const { return m_pressedAt.has_value(); }
    bool isSpotted() const { return m_spotted; }

private:
    std::optional<qint64> m_pressedAt;
    bool m_spotted = false;
};

} // namespace Catch
