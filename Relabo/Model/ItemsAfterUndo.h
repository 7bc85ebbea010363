#pragma once

#include "Relabo/Renamer/Batch.h"
#include "Relabo/Scan/FileItem.h"

#include <QList>

namespace Relabo {

// The listed files as they are once the batch's names are put back. The
// undo puts the shallowest paths back first; a listed path follows the same
// steps, so a row inside a renamed folder gets its old folder back too.
QList<FileItem> itemsAfterUndo(const Batch& batch, QList<FileItem> items);

} // namespace Relabo
