#pragma once

#include "ToolKit/Jobs/FileJobResult.h"

#include <QList>
#include <QUrl>

namespace Photrel {

// Makes each picture small enough to send: at most 2560 pixels across, JPEG
// at 0.75 (PNG when transparent), no metadata, written straight beside the
// original under a hyphen-counted name (photo-2.jpg). A result that is not
// at least 10 % smaller than its original is thrown away again. Throws
// FileJobError; a failure removes what the job had already made.
ToolKit::FileJobResult shrink(const QList<QUrl>& files);

} // namespace Photrel
