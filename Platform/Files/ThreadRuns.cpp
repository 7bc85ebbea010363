#include "Platform/Files/ThreadRuns.h"

#include "Platform/Files/Descriptor.h"
#include "Platform/Files/OpenFolder.h"

#include <vector>

namespace Platform {

std::optional<ThreadRuns::Threads> ThreadRuns::of(int process)
{
    const OpenFolder tasks = OpenFolder::at(process, "task");
    std::vector<QByteArray> names;
    if (!tasks.isOpen() || tasks.names(names) != 0)
        return std::nullopt;
    Threads threads;
    for (const QByteArray& name : names) {
        bool number = false;
        const qint64 tid = name.toLongLong(&number);
        if (!number)
            continue;
        const OpenFolder task = OpenFolder::at(tasks.fd(), name);
        if (!task.isOpen())
            continue;
        // "<run ns> <waited ns> <stretches>"; a thread ended meanwhile has none.
        const QByteArray schedstat = Descriptor::readWhole(task.fd(), "schedstat");
        bool read = false;
        const quint64 run = schedstat.left(schedstat.indexOf(' ')).toULongLong(&read);
        if (!read)
            continue;
        const QByteArray status = Descriptor::readWhole(task.fd(), "status");
        const QByteArray label = "\nvoluntary_ctxt_switches:";
        const qsizetype at = status.indexOf(label);
        if (at < 0)
            continue;
        const qsizetype from = at + label.size();
        const quint64 yields = status.mid(from, status.indexOf('\n', from) - from).trimmed().toULongLong(&read);
        if (!read)
            continue;
        threads.insert(tid, {run, yields});
    }
    return threads;
}

bool ThreadRuns::computedAStretch(const Threads& before, Threads& now)
{
    bool computed = false;
    for (auto thread = now.begin(); thread != now.end(); ++thread) {
        const Thread was = before.value(thread.key());
        // A thread id taken again is another thread.
        if (thread->runNanoseconds < was.runNanoseconds || thread->yields < was.yields)
            continue;
        const quint64 ran = thread->runNanoseconds - was.runNanoseconds;
        const quint64 yields = thread->yields - was.yields;
        thread->unbroken = yields == 0 ? was.unbroken + ran : 0;
        if (ran / (yields + 1) >= stretchNanoseconds || (ran > 0 && thread->unbroken >= stretchNanoseconds))
            computed = true;
    }
    return computed;
}

} // namespace Platform
