#pragma once

#include "Inkwen/Model/MarkColor.h"
#include "Inkwen/Model/MarkKind.h"
#include "Inkwen/Model/TextSize.h"
#include "Inkwen/Model/Thickness.h"

#include <QJsonObject>
#include <QJsonValue>

namespace Inkwen {

// How a mark is drawn. The standard values are the members' initial values.
struct MarkStyle {
    MarkColor color = MarkColor::red;
    Thickness thickness = Thickness::medium;
    bool filled = false;
    TextSize textSize = TextSize::medium;
    bool backing = false;

    bool operator==(const MarkStyle&) const = default;

    // What a mark of this kind is drawn with until the user picks otherwise:
    // the standard style, with the highlighter yellow.
    static MarkStyle standard(MarkKind kind);

    // All five keys, always.
    QJsonObject toJson() const;
    // Never fails: a value that is not an object gives the standard style, and
    // each key that is missing or unreadable keeps its standard value.
    static MarkStyle fromJson(const QJsonValue& value);
};

} // namespace Inkwen
