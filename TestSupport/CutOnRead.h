#pragma once

// Cuts a file short at the first read anyone makes of it: the reader has the
// file open and may have taken its length, but has not read a byte of it,
// when another program (an editor saving in place) cuts it. The kernel holds
// that read until the file is cut, so the race is lost every time. Without
// the power to watch files nothing is cut, and why() says so.
#include "TestSupport/HeldAccess.h"

#include <atomic>

#include <unistd.h>

namespace TestSupport {

class CutOnRead {
public:
    // At the first read of the file at `path`, it is cut to `length` bytes.
    CutOnRead(const QString& path, qint64 length)
        : m_held(path, FAN_ACCESS_PERM,
                 [this, name = QFile::encodeName(path), length] { m_cutDone = ::truncate(name.constData(), length) == 0; })
    {
    }

    bool ready() const { return m_held.ready(); }
    const char* why() const { return m_held.why(); }
    // Whether the file was read, and so cut.
    bool cut() const { return m_held.happened() && m_cutDone; }

private:
    std::atomic<bool> m_cutDone = false;  // before m_held, whose thread sets it
    HeldAccess m_held;
};

} // namespace TestSupport
