#pragma once

#include "ToolKit/Jobs/FileJobResult.h"

namespace Leafrin {

// "Join them": the PDFs joined in the order dropped, beside the first one
// as "<first> joined.pdf". Pages are copied, so text stays text.
struct JoinJob {
    static ToolKit::FileJobResult run(const QList<QUrl>& files);
};

} // namespace Leafrin
