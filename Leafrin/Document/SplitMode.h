#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace Leafrin {

// How a split writes its pages: all in one file, one file per typed range,
// or one file per page. The raw value is what the settings keep.
enum class SplitMode { oneFile, perRange, perPage };

struct SplitModes {
    static QList<SplitMode> all();
    static QString raw(SplitMode mode);
    static std::optional<SplitMode> from(const QString& raw);
};

} // namespace Leafrin
