#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace Platform {
class HotKeyBackend;
}

namespace ToolKit {

// The one registry of global keyboard shortcuts. Each registration belongs to
// an owner (a tool id), so a tool drops all of its shortcuts when it stops.
// Key codes are positions on an ANSI keyboard (34 is I); modifiers are
// command 256, shift 512, option 2048 and control 4096. Main thread only.
class HotKeys {
public:
    static constexpr quint32 standardModifiers = 6400;  // control, option and command
    static constexpr quint32 signature = 0x575A4850;     // "WZHP"
    static constexpr int notHandled = -9874;

    struct Entry {
        QString owner;
        qint64 keyCode = 0;
        quint32 modifiers = 0;
        std::function<void()> action;
        std::function<void()> onRelease;
    };

    // The process's registry, grabbing through the desktop's own service.
    static HotKeys& shared();

    explicit HotKeys(std::unique_ptr<Platform::HotKeyBackend> backend);
    ~HotKeys();

    // False (and nothing kept) when the combination cannot be had, also when
    // another registration in this process holds it; the id is used up either way.
    bool registerKey(qint64 keyCode, quint32 modifiers, const QString& owner, std::function<void()> action,
                     std::function<void()> onRelease = {});
    void unregister(const QString& owner);
    void unregister(const QString& owner, qint64 keyCode, quint32 modifiers);
    std::optional<QString> owner(qint64 keyCode, quint32 modifiers) const;
    int count(const QString& owner) const;

    // A press or release for (signature, id): 0 when handled, notHandled for
    // another signature or an unknown id, so others may take it.
    int handle(quint32 eventSignature, quint32 id, bool pressed);

    quint32 nextId() const { return m_nextId; }
    // Why shortcuts cannot work on this desktop, or empty.
    QString unavailableReason() const;

    HotKeys(const HotKeys&) = delete;
    HotKeys& operator=(const HotKeys&) = delete;

private:
    std::unique_ptr<Platform::HotKeyBackend> m_backend;
    QHash<quint32, Entry> m_entries;
    quint32 m_nextId = 1;
};

} // namespace ToolKit
