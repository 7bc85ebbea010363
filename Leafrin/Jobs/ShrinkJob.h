#pragma once

#include "Leafrin/Jobs/JobWatch.h"
#include "ToolKit/Jobs/FileJobResult.h"

namespace Leafrin {

// "Shrink it": each PDF compressed with the ebook preset; only the ones that
// got smaller get a "<name> smaller.pdf" beside the first file. A PDF that
// another program changes meanwhile fails the job, and nothing is written.
struct ShrinkJob {
    static ToolKit::FileJobResult run(const QList<QUrl>& files, const JobWatch& watch = {});
};

} // namespace Leafrin
