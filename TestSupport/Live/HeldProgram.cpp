#include "HeldProgram.h"

#include "EventWait.h"

#include "Platform/Files/ProcessReads.h"
#include "Platform/Files/ProcessStat.h"

#include <QByteArray>

#include <csignal>
#include <fcntl.h>

namespace TestSupport {
namespace {

QByteArray folderOf(qint64 pid) { return "/proc/" + QByteArray::number(pid); }

} // namespace

HeldProgram::~HeldProgram()
{
    if (m_held)
        ::kill(pid_t(m_pid), SIGCONT);
}

char HeldProgram::state() const
{
    const auto stat = Platform::ProcessStat::of(AT_FDCWD, folderOf(m_pid));
    return stat ? stat->state : 0;
}

HeldProgram::Progress HeldProgram::progress() const
{
    Progress progress;
    if (const auto stat = Platform::ProcessStat::of(AT_FDCWD, folderOf(m_pid)))
        progress.processorTicks = stat->processorTicks;
    progress.readBytes = Platform::ProcessReads::of(AT_FDCWD, folderOf(m_pid)).value_or(0);
    return progress;
}

bool HeldProgram::hold()
{
    if (::kill(pid_t(m_pid), SIGSTOP) != 0)
        return false;
    m_held = true;
    if (!waitFor([&] { return state() == 'T'; }))
        return false;
    m_heldAt = progress();
    return true;
}

bool HeldProgram::goOn()
{
    if (::kill(pid_t(m_pid), SIGCONT) != 0)
        return false;
    m_held = false;
    return waitFor([&] {
        const char now = state();
        return now != 'T' && now != 0;
    });
}

bool HeldProgram::goOnALittle()
{
    const Progress before = m_heldAt;
    if (!goOn())
        return false;
    const bool went = waitFor([&] {
        const Progress now = progress();
        return now.readBytes > before.readBytes || now.processorTicks > before.processorTicks;
    });
    return hold() && went;
}

} // namespace TestSupport
