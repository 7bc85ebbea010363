#pragma once

// Another program the test holds still and lets go on (SIGSTOP and
// SIGCONT): while held it reads and computes nothing, so whatever the
// program under test hears of it after that happened before. Each step
// waits for the kernel to show the program in the state asked for. A
// program still held when this goes is let go on.
#include <QtGlobal>

namespace TestSupport {

class HeldProgram {
public:
    explicit HeldProgram(qint64 pid) : m_pid(pid) {}
    ~HeldProgram();
    HeldProgram(const HeldProgram&) = delete;
    HeldProgram& operator=(const HeldProgram&) = delete;

    // How far it has got: every byte it has read, and its processor time in clock ticks.
    struct Progress {
        quint64 readBytes = 0;
        quint64 processorTicks = 0;
    };
    Progress progress() const;

    // Holds it still; true once the kernel shows it stopped.
    [[nodiscard]] bool hold();
    // Lets it go on; true once the kernel shows it no longer stopped.
    [[nodiscard]] bool goOn();
    // Lets it go on until it has read or computed more than when it was
    // held, then holds it again; true once it is held again.
    [[nodiscard]] bool goOnALittle();

private:
    char state() const;

    qint64 m_pid;
    bool m_held = false;
    Progress m_heldAt;
};

} // namespace TestSupport
