#include "Platform/Files/ProcessStat.h"

#include "Platform/Files/Descriptor.h"

#include <QList>

#include <ctime>
#include <unistd.h>

namespace Platform {

std::optional<ProcessStat> ProcessStat::parse(const QByteArray& line)
{
    // The command's name (field 2) is in parentheses and may hold spaces or
    // parentheses itself, so the fields are counted from the last ')'.
    const qsizetype open = line.indexOf('(');
    const qsizetype close = line.lastIndexOf(')');
    if (open < 0 || close < open || close + 2 >= line.size())
        return std::nullopt;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    // fields[0] is field 3 (the state); minflt, utime, stime and starttime
    // are fields 10, 14, 15 and 22.
    if (fields.size() <= 19 || fields[0].size() != 1)
        return std::nullopt;
    bool userRead = false;
    bool kernelRead = false;
    bool startRead = false;
    ProcessStat stat;
    stat.name = line.mid(open + 1, close - open - 1);
    stat.state = fields[0][0];
    stat.minorFaults = fields[7].toULongLong();
    stat.processorTicks = fields[11].toULongLong(&userRead) + fields[12].toULongLong(&kernelRead);
    stat.startTick = fields[19].toULongLong(&startRead);
    if (!userRead || !kernelRead || !startRead)
        return std::nullopt;
    return stat;
}

std::optional<ProcessStat> ProcessStat::of(int folder, const QByteArray& name)
{
    return parse(Descriptor::readWhole(folder, (name + "/stat").constData()));
}

quint64 ProcessStat::tickNow()
{
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    const quint64 perSecond = quint64(::sysconf(_SC_CLK_TCK));
    return quint64(now.tv_sec) * perSecond + quint64(now.tv_nsec) * perSecond / 1'000'000'000u;
}

} // namespace Platform
