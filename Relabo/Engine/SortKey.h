#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace Relabo {

// How the file list is ordered; manual keeps the user's order.
enum class SortKey { name, created, modified, size, manual };

struct SortKeys {
    static QList<SortKey> all();
    static QString raw(SortKey key);
    // Exactly one of the raw names; none for any other text.
    static std::optional<SortKey> from(const QString& raw);
};

} // namespace Relabo
