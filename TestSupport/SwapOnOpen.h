#pragma once

// Puts another file under a path at the moment the path's file is first
// opened, so a reader that opens the name again afterwards meets the other
// file: the race a check by name followed by a second open loses, made
// certain. The kernel holds that first open until the other file is in
// place. Without the power to watch files there is no swap, and why() says so.
#include "TestSupport/HeldAccess.h"

#include <cstdio>

namespace TestSupport {

class SwapOnOpen {
public:
    // At the first open of the file at `path`, `replacement` is renamed over it.
    SwapOnOpen(const QString& path, const QString& replacement)
        : m_held(path, FAN_OPEN_PERM, [from = QFile::encodeName(replacement), to = QFile::encodeName(path)] {
            ::rename(from.constData(), to.constData());
        })
    {
    }

    bool ready() const { return m_held.ready(); }
    const char* why() const { return m_held.why(); }
    // Whether the file was opened, and so swapped.
    bool swapped() const { return m_held.happened(); }

private:
    HeldAccess m_held;
};

} // namespace TestSupport
