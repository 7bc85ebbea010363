#pragma once

#include "Inkwen/Model/Sheet.h"
#include "Inkwen/Picture/PictureSource.h"

#include <memory>

namespace Inkwen {

class PatchCache;

// Everything needed to render the marked-up picture away from the editor:
// a copy of the sheet (typed text already committed), where the picture came
// from, which opened picture it belongs to, and the editor's shared patches.
struct ExportJob {
    Sheet sheet;
    PictureSource source;
    qint64 document = 0;  // the id of the document's original picture
    std::shared_ptr<PatchCache> patches;
};

} // namespace Inkwen
