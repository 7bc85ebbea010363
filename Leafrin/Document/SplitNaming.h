#pragma once

#include "Leafrin/Document/SplitMode.h"
#include "Leafrin/Document/SplitOutput.h"
#include "Leafrin/Ranges/PageRanges.h"

namespace Leafrin {

// The files a split makes from the chosen ranges, named after the base name
// with page numbers padded to the digits of the page count.
QList<SplitOutput> splitOutputs(const QString& base, const QList<PageRanges::Range>& ranges, SplitMode mode,
                                int pageCount);

} // namespace Leafrin
