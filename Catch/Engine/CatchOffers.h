#pragma once

#include "ToolKit/Jobs/FileJob.h"

#include <QList>
#include <QMap>
#include <QString>

namespace Catch {

// What the tools offer for a set of files: tool id to that tool's jobs, in the
// tool's own order. Ordered by tool id, so rankings that tie all the way down
// come out the same on every run.
using CatchOffers = QMap<QString, QList<ToolKit::FileJob>>;

} // namespace Catch
