#include "Platform/Archive/ArchiveReason.h"

#include "Platform/Files/PlainReason.h"

#include <archive.h>

#include <cerrno>

namespace Platform {

QString ArchiveReason::ofError(int error, const QString& damaged)
{
    if (error > 0 && error != EILSEQ && error != EINVAL)
        return PlainReason::of(error);
    return damaged;
}

QString ArchiveReason::of(struct archive* a, const QString& damaged) { return ofError(archive_errno(a), damaged); }

} // namespace Platform
