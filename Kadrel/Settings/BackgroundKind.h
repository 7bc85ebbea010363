#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace Kadrel {

// What fills the canvas behind the card, in the order the controls list them.
enum class BackgroundKind { gradient, solid, blur, none };

struct BackgroundKinds {
    static const QList<BackgroundKind>& all();
    static QString raw(BackgroundKind kind);
    // None for any text that names no kind (compared exactly).
    static std::optional<BackgroundKind> fromRaw(const QString& raw);
};

} // namespace Kadrel
