#pragma once

#include "Leafrin/Compress/CompressPreset.h"

#include <QList>
#include <QString>

namespace Leafrin {

// One "Make it under" size: its job id, the label shown, and the limit in
// bytes (a megabyte is 1,000,000 bytes).
struct FitTarget {
    QString id;
    QString label;
    qint64 bytes = 0;

    friend bool operator==(const FitTarget&, const FitTarget&) = default;

    static QList<FitTarget> all();
    // The presets a fit tries, gentlest first.
    static QList<CompressPreset> presetOrder();
};

} // namespace Leafrin
