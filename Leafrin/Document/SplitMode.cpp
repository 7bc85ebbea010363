#include "Leafrin/Document/SplitMode.h"

namespace Leafrin {

QList<SplitMode> SplitModes::all() { return {SplitMode::oneFile, SplitMode::perRange, SplitMode::perPage}; }

QString SplitModes::raw(SplitMode mode)
{
    switch (mode) {
    case SplitMode::oneFile: return QStringLiteral("oneFile");
    case SplitMode::perRange: return QStringLiteral("perRange");
    case SplitMode::perPage: return QStringLiteral("perPage");
    }
    return {};
}

std::optional<SplitMode> SplitModes::from(const QString& raw)
{
    for (SplitMode mode : all()) {
        if (SplitModes::raw(mode) == raw)
            return mode;
    }
    return std::nullopt;
}

} // namespace Leafrin
