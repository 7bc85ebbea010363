#include "ToolKit/HotKeys/HotKeys.h"

#include "Platform/HotKeys/HotKeyBackend.h"
#include "Platform/X11/X11HotKeyBackend.h"

namespace ToolKit {

HotKeys& HotKeys::shared()
{
    static HotKeys registry(std::make_unique<Platform::X11::X11HotKeyBackend>());
    return registry;
}

HotKeys::HotKeys(std::unique_ptr<Platform::HotKeyBackend> backend)
    : m_backend(std::move(backend))
{
    m_backend->delivered = [this](quint32 id, bool pressed) { handle(signature, id, pressed); };
}

HotKeys::~HotKeys() = default;

bool HotKeys::registerKey(qint64 keyCode, quint32 modifiers, const QString& owner, std::function<void()> action,
                          std::function<void()> onRelease)
{
    const quint32 id = m_nextId++;
    // The desktop lets one program grab a combination twice and takes it from
    // both when either lets go; so a combination held here is taken, as one
    // another program holds would be.
    if (HotKeys::owner(keyCode, modifiers))
        return false;
    if (!m_backend->grab(id, keyCode, modifiers))
        return false;
    m_entries.insert(id, Entry{owner, keyCode, modifiers, std::move(action), std::move(onRelease)});
    return true;
}

void HotKeys::unregister(const QString& owner)
{
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->owner == owner) {
            m_backend->ungrab(it.key());
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
}

void HotKeys::unregister(const QString& owner, qint64 keyCode, quint32 modifiers)
{
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->owner == owner && it->keyCode == keyCode && it->modifiers == modifiers) {
            m_backend->ungrab(it.key());
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
}

std::optional<QString> HotKeys::owner(qint64 keyCode, quint32 modifiers) const
{
    for (const Entry& entry : m_entries) {
        if (entry.keyCode == keyCode && entry.modifiers == modifiers)
            return entry.owner;
    }
    return std::nullopt;
}

int HotKeys::count(const QString& owner) const
{
    int total = 0;
    for (const Entry& entry : m_entries)
        total += entry.owner == owner ? 1 : 0;
    return total;
}

int HotKeys::handle(quint32 eventSignature, quint32 id, bool pressed)
{
    if (eventSignature != signature)
        return notHandled;
    const auto it = m_entries.constFind(id);
    if (it == m_entries.constEnd())
        return notHandled;
    // Copy the action: it may unregister its own entry while it runs.
    if (pressed) {
        const auto action = it->action;
        if (action)
            action();
    } else {
        const auto onRelease = it->onRelease;
        if (onRelease)
            onRelease();
    }
    return 0;
}

QString HotKeys::unavailableReason() const { return m_backend->unavailableReason(); }

} // namespace ToolKit
