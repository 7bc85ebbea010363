#include "Lexmond/Engine/JoinMode.h"

namespace Lexmond {

QList<JoinMode> JoinModes::all() { return {JoinMode::lines, JoinMode::smart, JoinMode::paragraph}; }

QString JoinModes::raw(JoinMode mode)
{
    switch (mode) {
    case JoinMode::lines:
        return QStringLiteral("lines");
    case JoinMode::smart:
        return QStringLiteral("smart");
    case JoinMode::paragraph:
        return QStringLiteral("paragraph");
    }
    return {};
}

std::optional<JoinMode> JoinModes::from(const QString& raw)
{
    for (JoinMode mode : all())
        if (JoinModes::raw(mode) == raw)
            return mode;
    return std::nullopt;
}

} // namespace Lexmond
