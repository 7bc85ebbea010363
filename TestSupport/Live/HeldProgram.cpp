#include "HeldProgram.h"

#include "EventWait.h"

#include "Platform/Files/ProcessStat.h"

#include <QByteArray>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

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

Platform::ThreadRuns HeldProgram::runs() const
{
    const int process = ::open(folderOf(m_pid).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (process < 0)
        return {};
    const auto runs = Platform::ThreadRuns::of(process);
    ::close(process);
    return runs.value_or(Platform::ThreadRuns{});
}

bool HeldProgram::goOnComputing()
{
    const Platform::ThreadRuns before = runs();
    if (!goOn())
        return false;
    // Until a thread has computed a stretch as a receipt sees it once the
    // program is held again (each thread gives the processor up once more
    // as it stops), and has run for three: a receipt's look may fall inside
    // the stretch, and then the part after it must hold one of its own.
    // The stretch alone: a share of the processor wanted is judged over
    // longer than a hold lets it run.
    const bool went = waitFor([&] {
        Platform::ThreadRuns now = runs();
        for (Platform::ThreadRuns::Thread& each : now.threads)
            ++each.yields;
        if (!Platform::ThreadRuns::computed(before, now, false))
            return false;
        for (auto each = now.threads.cbegin(); each != now.threads.cend(); ++each) {
            const auto was = before.threads.constFind(each.key());
            const quint64 ran = each->runNanoseconds - (was != before.threads.cend() ? was->runNanoseconds : 0);
            if (ran >= 3 * Platform::ThreadRuns::stretchNanoseconds)
                return true;
        }
        return false;
    });
    return hold() && went;
}

} // namespace TestSupport
