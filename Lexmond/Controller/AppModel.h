#pragma once

#include "Lexmond/History/Grab.h"

#include <QObject>
#include <QUuid>

#include <functional>
#include <optional>

class QMimeData;

namespace Lexmond {

// What the grabber's panel shows and what its buttons do. The controller
// fills the actions when it starts; until then they do nothing and a drop
// is refused. Main thread only.
class AppModel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool hasScreenAccess() const { return m_hasScreenAccess; }
    bool askedForAccess() const { return m_askedForAccess; }
    bool hotKeyTaken() const { return m_hotKeyTaken; }
    bool hasMenuBarItem() const { return m_hasMenuBarItem; }
    std::optional<QUuid> justCopied() const { return m_justCopied; }
    bool dropTargeted() const { return m_dropTargeted; }
    // Why the desktop gives no shortcuts at all, or empty.
    QString shortcutsUnavailable() const { return m_shortcutsUnavailable; }
    // Why the screen cannot be read here (no screenshot portal), or empty.
    QString accessUnavailable() const { return m_accessUnavailable; }

    void setHasScreenAccess(bool on) { assign(m_hasScreenAccess, on); }
    void setAskedForAccess(bool on) { assign(m_askedForAccess, on); }
    void setHotKeyTaken(bool on) { assign(m_hotKeyTaken, on); }
    void setHasMenuBarItem(bool on) { assign(m_hasMenuBarItem, on); }
    void setJustCopied(std::optional<QUuid> id) { assign(m_justCopied, id); }
    void setDropTargeted(bool on) { assign(m_dropTargeted, on); }
    void setShortcutsUnavailable(const QString& reason) { assign(m_shortcutsUnavailable, reason); }
    void setAccessUnavailable(const QString& reason) { assign(m_accessUnavailable, reason); }

    std::function<void()> grabFromScreen = [] {};
    std::function<void()> grabFromFile = [] {};
    std::function<void()> requestAccess = [] {};
    std::function<void(const Grab&)> copyAgain = [](const Grab&) {};
    std::function<void()> turnOff = [] {};
    // Takes a drop of files or picture data; false when it holds nothing usable.
    std::function<bool(const QMimeData*)> drop = [](const QMimeData*) { return false; };

signals:
    void changed();

private:
    template <typename T>
    void assign(T& field, const T& value)
    {
        if (field == value)
            return;
        field = value;
        emit changed();
    }

    bool m_hasScreenAccess = true;
    bool m_askedForAccess = false;
    bool m_hotKeyTaken = false;
    bool m_hasMenuBarItem = false;
    std::optional<QUuid> m_justCopied;
    bool m_dropTargeted = false;
    QString m_shortcutsUnavailable;
    QString m_accessUnavailable;
};

} // namespace Lexmond
