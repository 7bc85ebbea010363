#pragma once

#include "ToolKit/Jobs/FileJobResult.h"

namespace Leafrin {

// "Make it a PDF" / "Make one PDF": one upright page per picture, in the
// order dropped, beside the first picture.
struct ImagesJob {
    static ToolKit::FileJobResult makePdf(const QList<QUrl>& files);
};

} // namespace Leafrin
