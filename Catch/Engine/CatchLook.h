#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace Catch {

// How the side-panel presentation looks.
enum class CatchLook { chip, quiet };

struct CatchLooks {
    static QList<CatchLook> allCases() { return {CatchLook::chip, CatchLook::quiet}; }
    // The stored value and the identity: "chip", "quiet".
    static QString rawValue(CatchLook look) { return look == CatchLook::chip ? QStringLiteral("chip") : QStringLiteral("quiet"); }
    static QString id(CatchLook look) { return rawValue(look); }
    static QString name(CatchLook look)
    {
        return look == CatchLook::chip ? QStringLiteral("A Chip") : QStringLiteral("Quiet bubble");
    }
    static std::optional<CatchLook> fromRawValue(const QString& raw)
    {
        for (CatchLook look : allCases()) {
            if (rawValue(look) == raw)
                return look;
        }
        return std::nullopt;
    }
};

} // namespace Catch
