#pragma once

#include <QString>

namespace Catch {

// The notch character shown for a set of jobs: its picture set and its name.
struct CatchFace {
    QString chip;
    QString name;

    friend bool operator==(const CatchFace&, const CatchFace&) = default;
};

} // namespace Catch
