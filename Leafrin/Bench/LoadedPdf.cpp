#include "Leafrin/Bench/LoadedPdf.h"

#include "Leafrin/Bench/PageCountText.h"

namespace Leafrin {

QString LoadedPdf::summary() const { return PageCountText::summary(document.pageCount(), data.size()); }

} // namespace Leafrin
