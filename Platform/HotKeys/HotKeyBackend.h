#pragma once

#include <QString>

#include <functional>

namespace Platform {

// Where global shortcuts are grabbed. Key codes and modifier masks are the
// program's own vocabulary (34 is the I key; command 256, shift 512,
// option 2048, control 4096); each backend turns them into its own.
class HotKeyBackend {
public:
    virtual ~HotKeyBackend() = default;

    // Grabs the combination for this id; false when it is taken or cannot be had.
    virtual bool grab(quint32 id, qint64 keyCode, quint32 modifiers) = 0;
    virtual void ungrab(quint32 id) = 0;
    // Why shortcuts cannot work at all here, or empty.
    virtual QString unavailableReason() const { return {}; }

    // Called on the main thread for every press (true) and release (false) of a grabbed id.
    std::function<void(quint32 id, bool pressed)> delivered;
};

} // namespace Platform
