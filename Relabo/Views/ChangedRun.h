#pragma once

#include <QList>
#include <QString>

namespace Relabo {

// One stretch of a new name, and whether the rules changed it.
struct ChangedRun {
    QString text;
    bool changed = false;

    friend bool operator==(const ChangedRun&, const ChangedRun&) = default;
};

using ChangedRuns = QList<ChangedRun>;

} // namespace Relabo
