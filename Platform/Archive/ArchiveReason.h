#pragma once

#include <QString>

struct archive;

namespace Platform {

// libarchive's own words ("Unrecognized archive format", "Write failed")
// never reach the user: a system error number gets the shared plain
// sentence, and libarchive's own cases (a damaged or foreign file) one of ours.
struct ArchiveReason {
    static QString ofError(int error, const QString& damaged);
    // The same for the error an archive handle holds.
    static QString of(struct archive* a, const QString& damaged);
};

} // namespace Platform
