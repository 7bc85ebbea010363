#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace Leafrin {

// The workbench's five tools, in the order the window lists them. The raw
// value is what the settings keep under "tool".
enum class Tool { merge, split, organise, compress, sign };

struct Tools {
    static QList<Tool> all();
    static QString raw(Tool tool);
    // Exactly one of the raw values; none for anything else.
    static std::optional<Tool> from(const QString& raw);
};

} // namespace Leafrin
