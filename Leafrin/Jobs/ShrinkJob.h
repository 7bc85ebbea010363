#pragma once

#include "ToolKit/Jobs/FileJobResult.h"

namespace Leafrin {

// "Shrink it": each PDF compressed with the ebook preset; only the ones that
// got smaller get a "<name> smaller.pdf" beside the first file.
struct ShrinkJob {
    static ToolKit::FileJobResult run(const QList<QUrl>& files);
};

} // namespace Leafrin
