#include "Platform/HotKeys/MemoryHotKeyBackend.h"

#include <algorithm>

namespace Platform {

bool MemoryHotKeyBackend::grab(quint32 id, qint64 keyCode, quint32 modifiers)
{
    const Combination combination{keyCode, modifiers};
    if (m_heldElsewhere.contains(combination))
        return false;
    m_grabbed.insert(id, combination);
    return true;
}

void MemoryHotKeyBackend::ungrab(quint32 id)
{
    const auto it = m_grabbed.constFind(id);
    if (it == m_grabbed.constEnd())
        return;
    const Combination combination = it.value();
    m_grabbed.removeIf([&](const auto& grab) { return grab.value() == combination; });
}

bool MemoryHotKeyBackend::isGrabbed(qint64 keyCode, quint32 modifiers) const
{
    const Combination combination{keyCode, modifiers};
    return std::any_of(m_grabbed.cbegin(), m_grabbed.cend(), [&](const Combination& held) { return held == combination; });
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
