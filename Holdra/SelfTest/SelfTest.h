#pragma once

#include <QString>

#include <functional>

namespace Holdra {

// The shelf's own checks on a throw-away shelf and desk in the temporary
// folder: the list survives a restart, files are followed when renamed or
// moved, a damaged list is set aside, kept snippets come and go with their
// items. One line per check.
struct SelfTest {
    using Print = std::function<void(const QString& line)>;

    // Prints to standard output; true when every check passed.
    static bool run();
    static bool run(const Print& print);
};

} // namespace Holdra
