#pragma once

#include "Catch/Engine/CatchLook.h"
#include "ToolKit/Settings/DefaultsStore.h"

#include <QDateTime>
#include <QStringList>
#include <memory>
#include <optional>

namespace Catch {

// The catcher's four settings, read from the store on every call (nothing is
// cached, so the settings window and the status menu always agree). A missing
// value, or one of the wrong type, reads as its default: catching on, soft
// focus on, nothing muted, no pause.
class CatcherSettings {
public:
    CatcherSettings(std::shared_ptr<ToolKit::DefaultsStore> defaults, QString enabledKey);

    static QString mutedKey() { return QStringLiteral("catch.muted"); }
    static QString pausedKey() { return QStringLiteral("catch.pausedUntil"); }
    static QString softFocusKey() { return QStringLiteral("notch.softFocus"); }
    static QString lookKey() { return QStringLiteral("catch.look"); }

    bool enabled() const;
    void setEnabled(bool on);
    // Application identifiers, each once, sorted.
    QStringList mutedApps() const;
    void setMutedApps(const QStringList& identifiers);
    std::optional<QDateTime> pausedUntil() const;
    // None removes the pause.
    void setPausedUntil(const std::optional<QDateTime>& until);
    bool softFocus() const;
    void setSoftFocus(bool on);
    // The side panel's look: "quiet" is quiet; anything else, or nothing, the character.
    CatchLook look() const;
    void setLook(CatchLook look);

    const QString& enabledKey() const { return m_enabledKey; }
    ToolKit::DefaultsStore& defaults() const { return *m_defaults; }

private:
    bool flag(const QString& key) const;

    std::shared_ptr<ToolKit::DefaultsStore> m_defaults;
    QString m_enabledKey;
};

} // namespace Catch
