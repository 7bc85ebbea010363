#include "HeldProgram.h"

#include "EventWait.h"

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

quint64 HeldProgram::processorTicks() const
{
    const auto stat = Platform::ProcessStat::of(AT_FDCWD, folderOf(m_pid));
    return stat ? stat->processorTicks : 0;
}

Platform::ProcessFileReads::Places HeldProgram::progress() const
{
    return Platform::ProcessFileReads::of(AT_FDCWD, folderOf(m_pid)).value_or(Platform::ProcessFileReads::Places{});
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
    const Platform::ProcessFileReads::Places before = m_heldAt;
    if (!goOn())
        return false;
    const bool went = waitFor([&] { return Platform::ProcessFileReads::readOn(before, progress()); });
    return hold() && went;
}

bool HeldProgram::goOnComputing()
{
    const quint64 before = processorTicks();
    if (!goOn())
        return false;
    const bool went = waitFor([&] { return processorTicks() > before; });
    return hold() && went;
}

} // namespace TestSupport
