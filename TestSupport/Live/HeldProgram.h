#pragma once

// Another program the test holds still and lets go on (SIGSTOP and
// SIGCONT): while held it reads and computes nothing, so whatever the
// program under test hears of it after that happened before. Each step
// waits for the kernel to show the program in the state asked for. A
// program still held when this goes is let go on.
#include "Platform/Files/ProcessFileReads.h"
#include "Platform/Files/ThreadRuns.h"

#include <QtGlobal>

namespace TestSupport {

class HeldProgram {
public:
    explicit HeldProgram(qint64 pid) : m_pid(pid) {}
    ~HeldProgram();
    HeldProgram(const HeldProgram&) = delete;
    HeldProgram& operator=(const HeldProgram&) = delete;

    // How far it has got: where it stands in each file it holds open to
    // read (an archive manager's archive), as a receipt looks at it.
    Platform::ProcessFileReads::Places progress() const;

    // Holds it still; true once the kernel shows it stopped.
    [[nodiscard]] bool hold();
    // Lets it go on; true once the kernel shows it no longer stopped.
    [[nodiscard]] bool goOn();
    // Lets it go on until it has read on in a file it holds open (an
    // archive manager decoding its archive), the very step a receipt's look
    // at it is built to hear, then holds it again; true once it is held
    // again after that step.
    [[nodiscard]] bool goOnALittle();
    // Lets it go on until it has computed for a stretch without a break (an
    // archive manager decoding what it read long before, ThreadRuns), then
    // holds it again.
    [[nodiscard]] bool goOnComputing();

private:
    char state() const;
    Platform::ThreadRuns runs() const;

    qint64 m_pid;
    bool m_held = false;
    Platform::ProcessFileReads::Places m_heldAt;
};

} // namespace TestSupport
