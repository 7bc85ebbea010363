#pragma once

#include "Platform/HotKeys/HotKeyBackend.h"

#include <QHash>
#include <QSet>

namespace Platform {

// Shortcuts kept in memory, for tests: a combination can be marked as held by
// another program, and presses are delivered by hand. Like an X server, it
// lets this program grab a combination twice, and letting go of either grab
// lets go of the combination.
class MemoryHotKeyBackend : public HotKeyBackend {
public:
    struct Combination {
        qint64 keyCode;
        quint32 modifiers;
        friend bool operator==(const Combination&, const Combination&) = default;
    };

    bool grab(quint32 id, qint64 keyCode, quint32 modifiers) override;
    void ungrab(quint32 id) override;

    void holdElsewhere(qint64 keyCode, quint32 modifiers) { m_heldElsewhere.append({keyCode, modifiers}); }
    // Delivers a press or release of the combination when it is grabbed; false otherwise.
    bool deliver(qint64 keyCode, quint32 modifiers, bool pressed);
    int grabbedCount() const { return static_cast<int>(m_grabbed.size()); }
    bool isGrabbed(qint64 keyCode, quint32 modifiers) const;

private:
    QHash<quint32, Combination> m_grabbed;
    QList<Combination> m_heldElsewhere;
};

} // namespace Platform
