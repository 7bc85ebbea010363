#include "Leafrin/Bench/Tool.h"

namespace Leafrin {

QList<Tool> Tools::all() { return {Tool::merge, Tool::split, Tool::organise, Tool::compress, Tool::sign}; }

QString Tools::raw(Tool tool)
{
    switch (tool) {
    case Tool::merge: return QStringLiteral("merge");
    case Tool::split: return QStringLiteral("split");
    case Tool::organise: return QStringLiteral("organise");
    case Tool::compress: return QStringLiteral("compress");
    case Tool::sign: return QStringLiteral("sign");
    }
    return {};
}

std::optional<Tool> Tools::from(const QString& raw)
{
    for (Tool tool : all()) {
        if (Tools::raw(tool) == raw)
            return tool;
    }
    return std::nullopt;
}

} // namespace Leafrin
