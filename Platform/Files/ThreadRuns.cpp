#include "Platform/Files/ThreadRuns.h"

#include "Platform/Files/Descriptor.h"
#include "Platform/Files/OpenFolder.h"

#include <ctime>
#include <vector>

namespace Platform {
namespace {

// A count of a thread's status ("voluntary_ctxt_switches").
std::optional<quint64> count(const QByteArray& status, const QByteArray& name)
{
    const QByteArray label = '\n' + name + ':';
    const qsizetype at = status.indexOf(label);
    if (at < 0)
        return std::nullopt;
    const qsizetype from = at + label.size();
    bool read = false;
    const quint64 value = status.mid(from, status.indexOf('\n', from) - from).trimmed().toULongLong(&read);
    return read ? std::optional<quint64>(value) : std::nullopt;
}

quint64 monotonicNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return quint64(now.tv_sec) * 1'000'000'000u + quint64(now.tv_nsec);
}

} // namespace

std::optional<ThreadRuns> ThreadRuns::of(int process)
{
    ThreadRuns runs;
    runs.at = monotonicNow();
    const OpenFolder tasks = OpenFolder::at(process, "task");
    std::vector<QByteArray> names;
    if (!tasks.isOpen() || tasks.names(names) != 0)
        return std::nullopt;
    for (const QByteArray& name : names) {
        bool number = false;
        const qint64 tid = name.toLongLong(&number);
        if (!number)
            continue;
        const OpenFolder task = OpenFolder::at(tasks.fd(), name);
        if (!task.isOpen())
            continue;
        // "<run ns> <waited ns> <stretches>"; a thread ended meanwhile has none.
        const QList<QByteArray> schedstat = Descriptor::readWhole(task.fd(), "schedstat").trimmed().split(' ');
        bool ran = false;
        bool waited = false;
        const quint64 run = schedstat.value(0).toULongLong(&ran);
        const quint64 wait = schedstat.value(1).toULongLong(&waited);
        if (!ran || !waited)
            continue;
        const QByteArray status = Descriptor::readWhole(task.fd(), "status");
        const std::optional<quint64> yields = count(status, "voluntary_ctxt_switches");
        const std::optional<quint64> takenOff = count(status, "nonvoluntary_ctxt_switches");
        if (!yields || !takenOff)
            continue;
        runs.threads.insert(tid, {run, wait, *yields, *takenOff});
    }
    return runs;
}

bool ThreadRuns::computed(const ThreadRuns& before, ThreadRuns& now, bool shareSoFar)
{
    bool computed = false;
    quint64 wanted = 0;
    for (auto thread = now.threads.begin(); thread != now.threads.end(); ++thread) {
        const Thread was = before.threads.value(thread.key());
        // A thread id taken again is another thread.
        if (thread->runNanoseconds < was.runNanoseconds || thread->waitNanoseconds < was.waitNanoseconds ||
            thread->yields < was.yields || thread->takenOff < was.takenOff)
            continue;
        const quint64 ran = thread->runNanoseconds - was.runNanoseconds;
        const quint64 waited = thread->waitNanoseconds - was.waitNanoseconds;
        const quint64 yields = thread->yields - was.yields;
        const quint64 takenOff = thread->takenOff - was.takenOff;
        thread->unbroken = yields == 0 ? was.unbroken + ran : 0;
        if (ran / (yields + 1) >= stretchNanoseconds || (ran > 0 && thread->unbroken >= stretchNanoseconds))
            computed = true;
        // Its waits after being taken off, told from those after a wake by
        // their counts; one that never gave the processor up waited only to
        // go on. One that runs no longer for each time it gave the processor
        // up than a wake takes only wakes: on a busy machine it is taken off
        // in the midst of a wake now and then and waits long to go on, and
        // none of that is wanting a processor.
        const bool wakesOnly = yields > 0 && ran < yields * wakeNanoseconds;
        const quint64 heldBack = wakesOnly ? 0
                                 : yields == 0
                                     ? waited
                                     : quint64(double(waited) * double(takenOff) / double(yields + takenOff));
        wanted += ran + heldBack;
    }
    // Its share, once the window is long enough; a look before that could
    // not be made starts it afresh.
    if (!shareSoFar || before.at == 0 || now.at <= before.at) {
        now.windowFrom = now.at;
        now.wantedInWindow = 0;
        return computed;
    }
    now.windowFrom = before.windowFrom != 0 ? before.windowFrom : before.at;
    now.wantedInWindow = before.wantedInWindow + wanted;
    const quint64 window = now.at - now.windowFrom;
    if (window >= windowNanoseconds) {
        if (now.wantedInWindow * shareDenominator >= window * shareNumerator)
            computed = true;
        now.windowFrom = now.at;
        now.wantedInWindow = 0;
    }
    return computed;
}

} // namespace Platform
