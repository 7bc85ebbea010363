#pragma once

#include "Holdra/Jobs/ChipJobs.h"
#include "ToolKit/Jobs/FileJobResult.h"

#include <QList>
#include <QUrl>

namespace Holdra {

// The shelf's "Move to" and "Copy to" jobs: the dropped items go to one of
// the user's places under the first free name, never over anything. Within
// a disk a move is a rename; to another disk the item is copied under a
// hidden name there, named, checked, and only then taken from the original
// (Platform::DiskMove). A copy is made under a hidden name and named once
// whole. A job that fails part-way puts back or removes what it had done,
// and says what it could not (see ChipJobs::run).
struct PlaceMove {
    static ToolKit::FileJobResult run(const QList<QUrl>& files, const ChipJobs::Place& place, bool move,
                                      const ChipJobs::Context& context);
};

} // namespace Holdra
