#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace Leafrin {

// The inks a drawn signature can have. The raw value is what the workbench
// keeps in its settings.
enum class InkColor { black, blue };

struct InkColors {
    static QList<InkColor> all();
    static QString raw(InkColor ink);
    // Exactly "black" or "blue"; none for anything else.
    static std::optional<InkColor> from(const QString& raw);
    static QColor color(InkColor ink);
};

} // namespace Leafrin
