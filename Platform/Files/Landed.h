#pragma once

#include "Platform/Files/FileCopy.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace Platform {

// Whether a copy, once it has its final name, holds everything that was
// written into it. A disk may fail a step without an error: a vfat disk
// served by fusefat keeps a renamed folder but loses all it holds, so a copy
// written under a hidden name and then named would be told whole and be
// empty. A move takes out its original, and a copy is told made, only once
// this found nothing lost.
//
// The copy is looked at as the disk holds it, not as the system remembers
// it: each name must be in its folder's listing, which the disk gives
// afresh, and what is said of each entry is asked of the disk itself
// (statx AT_STATX_FORCE_SYNC; a served disk's cached sizes and names would
// still show what was written). It is walked down through folder
// descriptors, name by name, as the copy took them, without following links.
struct Landed {
    // The first entry the copy took that is not there as it was written,
    // told by the original's path (FileCopy::Taken::path). `error` is the
    // system's error met in looking at it; 0 when the disk answered and does
    // not hold it, or holds it as another kind or (a regular file) another
    // size: it did not keep what was written.
    struct Lost {
        QString at;
        int error = 0;
    };

    // Looks for each entry of `taken` (a tree copy's list, its first the
    // copy itself) under the copy's final name `placed`: none when all of
    // it is there, of its kind and, for a regular file, of its size.
    [[nodiscard]] static std::optional<Lost> check(const QByteArray& placed, const std::vector<FileCopy::Taken>& taken);
};

} // namespace Platform
