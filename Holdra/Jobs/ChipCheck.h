#pragma once

#include "Holdra/Jobs/ChipJobs.h"

#include <QString>

#include <functional>

namespace Holdra {

// The shelf checks its own notch jobs end to end: every kind of job on real
// files in a throw-away folder ("Holdra-chipcheck-" and an id, in the
// temporary folder), one line per check.
//
// The checks run against a context of their own (places, clipboard and bin
// inside that folder), handed to each job; nothing process-wide is swapped,
// so a real job running meanwhile still goes to the user's own folders.
struct ChipCheck {
    using Print = std::function<void(const QString& line)>;
    using Runner = std::function<ToolKit::FileJobResult(const QString& id, const QList<QUrl>& files,
                                                        const ChipJobs::Context& context)>;

    // Prints to standard output; true when every check passed.
    static bool run();
    // The same with the lines and the job runner given (tests).
    static bool run(const Print& print, const Runner& runner);

    // "PASS  chip: name" or "FAIL  chip: name", and "  [detail]" when there is one.
    static QString line(const QString& name, bool passed, const QString& detail);
};

} // namespace Holdra
