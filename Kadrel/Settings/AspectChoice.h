#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace Kadrel {

// The shape of the canvas, in the order of the shape menu.
enum class AspectChoice { automatic, wide, classic, square, portrait, twitter, linkedin };

struct AspectChoices {
    static const QList<AspectChoice>& all();
    // "auto", "wide", ... as stored.
    static QString raw(AspectChoice choice);
    static std::optional<AspectChoice> fromRaw(const QString& raw);
    // What the shape menu shows.
    static QString label(AspectChoice choice);
    // Canvas width / height; none for auto (the canvas follows the card).
    static std::optional<double> ratio(AspectChoice choice);
};

} // namespace Kadrel
