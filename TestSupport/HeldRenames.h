#pragma once

// Holds the renames of a step at the moment they are asked for, so that a
// test can have another program act between a look and the move that
// follows it: a window of microseconds in real time, opened as wide as the
// test needs, at a rename it can name. The step runs in a child copy of the
// test program (ChildRun) that this one traces; once the step calls
// holdRenames(), each rename it makes stops before the system makes it,
// atRename runs here with the rename's two paths, and then the rename goes
// on. The copy marks its own renames (a seccomp filter that hands them to
// its tracer), so neither side needs a privilege.
#include "TestSupport/ChildRun.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

namespace TestSupport {

namespace HeldRename {

// Whether this process is traced: a held rename with no one to hold it
// would fail (ENOSYS) instead of going on.
inline bool traced()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("TracerPid:"))
            return line.mid(10).trimmed() != "0";
    }
    return false;
}

// A path the traced process named at `address` (up to the longest path),
// read a page at a time: a read never reaches into a page it does not have.
inline QByteArray readPath(pid_t pid, unsigned long long address)
{
    const unsigned long long page = static_cast<unsigned long long>(::sysconf(_SC_PAGESIZE));
    QByteArray path;
    while (path.size() < 4096) {
        char chunk[4096];
        const size_t size = std::min<unsigned long long>(page - address % page, sizeof chunk);
        struct iovec local {chunk, size};
        struct iovec remote {reinterpret_cast<void*>(address), size};
        const ssize_t got = ::process_vm_readv(pid, &local, 1, &remote, 1, 0);
        if (got <= 0)
            break;
        const QByteArray read(chunk, got);
        const qsizetype end = read.indexOf('\0');
        if (end >= 0)
            return path + read.left(end);
        path += read;
        address += static_cast<unsigned long long>(got);
    }
    return path;
}

// A path as the traced process meant it: one relative to a folder it holds
// open (or to its working folder) is joined to where that folder is.
inline QByteArray fullPath(pid_t pid, long long folder, const QByteArray& path)
{
    if (path.startsWith('/'))
        return path;
    const QByteArray link = folder == AT_FDCWD ? "/proc/" + QByteArray::number(pid) + "/cwd"
                                                : "/proc/" + QByteArray::number(pid) + "/fd/"
                                                      + QByteArray::number(folder);
    char target[4096];
    const ssize_t size = ::readlink(link.constData(), target, sizeof target);
    return size > 0 ? QByteArray(target, size) + '/' + path : path;
}

// The rename the traced process stopped at, as its two paths.
inline bool stoppedRename(pid_t pid, QByteArray& from, QByteArray& to)
{
    __ptrace_syscall_info info {};
    if (::ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info) <= 0 || info.op != PTRACE_SYSCALL_INFO_SECCOMP)
        return false;
    const auto* args = info.seccomp.args;
#ifdef SYS_rename
    if (info.seccomp.nr == SYS_rename) {
        from = fullPath(pid, AT_FDCWD, readPath(pid, args[0]));
        to = fullPath(pid, AT_FDCWD, readPath(pid, args[1]));
        return true;
    }
#endif
    from = fullPath(pid, static_cast<int>(args[0]), readPath(pid, args[1]));
    to = fullPath(pid, static_cast<int>(args[2]), readPath(pid, args[3]));
    return true;
}

} // namespace HeldRename

// In a step run by runHoldingRenames: from here on, each rename this thread
// makes stops until the test has done what it does at it. False, and
// nothing held, when the step does not run under the test's trace.
inline bool holdRenames()
{
    if (!HeldRename::traced())
        return false;
    std::vector<sock_filter> filter;
#if defined(__x86_64__)
    filter.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)));
    filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0));
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
#elif defined(__aarch64__)
    filter.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)));
    filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_AARCH64, 1, 0));
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
#endif
    filter.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
    std::vector<unsigned> renames{SYS_renameat2, SYS_renameat};
#ifdef SYS_rename
    renames.push_back(SYS_rename);
#endif
    for (const unsigned call : renames) {
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, call, 0, 1));
        filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRACE));
    }
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    // This thread's alone: the program's other threads rename as before.
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0
           && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program, 0, 0) == 0;
}

// At a held rename: the path it takes and the path it gives.
using AtRename = std::function<void(const QByteArray& from, const QByteArray& to)>;

// Runs step in a child copy of the test program, as runInChild does, and
// calls atRename at each rename the step holds, while it is held. Waits for
// the copy as long as it takes: a busy machine may keep it.
inline ChildOutcome runHoldingRenames(const std::function<std::string()>& step, const AtRename& atRename)
{
    ChildOutcome outcome;
    const std::string stepName = ChildRun::nextStep();
    if (qgetenv(ChildRun::stepVariable).toStdString() == stepName)
        ChildRun::answer(step, {});

    const ChildRun::Started started = ChildRun::start(stepName, true);
    if (started.pid < 0)
        return outcome;
    // The answer is read as it comes, so a long one never keeps the copy
    // from going on.
    std::thread reader([&outcome, answers = started.answers] {
        char buffer[4096];
        for (ssize_t read; (read = ::read(answers, buffer, sizeof buffer)) > 0;)
            outcome.answer.append(buffer, static_cast<size_t>(read));
        ::close(answers);
    });
    bool becameTheProgram = false;
    for (;;) {
        int status = 0;
        if (::waitpid(started.pid, &status, 0) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (WIFEXITED(status)) {
            outcome.exited = true;
            outcome.status = WEXITSTATUS(status);
            break;
        }
        if (WIFSIGNALED(status)) {
            outcome.signal = WTERMSIG(status);
            break;
        }
        if (!WIFSTOPPED(status))
            continue;
        int signal = WSTOPSIG(status);
        if (!becameTheProgram && signal == SIGTRAP) {
            // It has become the test program: from here its held renames
            // stop it, and it goes when this process does.
            becameTheProgram = true;
            ::ptrace(PTRACE_SETOPTIONS, started.pid, nullptr, PTRACE_O_TRACESECCOMP | PTRACE_O_EXITKILL);
            signal = 0;
        } else if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_SECCOMP << 8))) {
            QByteArray from;
            QByteArray to;
            if (HeldRename::stoppedRename(started.pid, from, to))
                atRename(from, to);
            signal = 0;
        }
        ::ptrace(PTRACE_CONT, started.pid, nullptr, signal);
    }
    reader.join();
    return outcome;
}

} // namespace TestSupport
