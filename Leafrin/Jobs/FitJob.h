#pragma once

#include "Leafrin/Jobs/JobWatch.h"
#include "ToolKit/Jobs/FileJobResult.h"

namespace Leafrin {

// "Under 1 MB" and its siblings: when any PDF is over the limit, every PDF
// of the batch gets "<name> under <label>.pdf": the small ones as they are,
// the large ones at the gentlest preset that fits, or, when none does, as
// the preset that makes them smallest leaves them. A PDF that another
// program changes meanwhile fails the job, and nothing is written.
struct FitJob {
    static ToolKit::FileJobResult fit(const QList<QUrl>& files, qint64 target, const QString& label,
                                      const JobWatch& watch = {});
};

} // namespace Leafrin
