#pragma once

#include "Relabo/Renamer/Move.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <optional>

namespace Relabo {

// One rename as the user asked for it: the moves requested, not the steps taken.
struct Batch {
    QDateTime date;
    QList<Move> moves;

    // The stored form: {"date": <seconds since 2001-01-01 UTC>, "moves": [{"from", "to"}]}, compact.
    QByteArray toJson() const;
    // Needs both keys at every level, with the right types.
    static std::optional<Batch> fromJson(const QByteArray& data);

    friend bool operator==(const Batch&, const Batch&) = default;
};

} // namespace Relabo
