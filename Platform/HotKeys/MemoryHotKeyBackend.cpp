#include "Platform/HotKeys/MemoryHotKeyBackend.h"

namespace Platform {

bool MemoryHotKeyBackend::grab(quint32 id, qint64 keyCode, quint32 modifiers)
{
    const Combination combination{keyCode, modifiers};
    if (m_heldElsewhere.contains(combination))
        return false;
    for (const Combination& held : std::as_const(m_grabbed)) {
        if (held == combination)
            return false;
    }
    m_grabbed.insert(id, combination);
    return true;
}

bool MemoryHotKeyBackend::deliver(qint64 keyCode, quint32 modifiers, bool pressed)
{
    for (auto it = m_grabbed.begin(); it != m_grabbed.end(); ++it) {
        if (it.value() == Combination{keyCode, modifiers}) {
            if (delivered)
                delivered(it.key(), pressed);
            return true;
        }
    }
    return false;
}

} // namespace Platform
