#include "bench/peers/BusyLoad.h"

#include <QStandardPaths>
#include <QStringList>

#include <csignal>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace Peers {

BusyLoad::BusyLoad(const QString& freeCores, QString* error)
{
    // Every core of the machine, also when this program is itself held to some.
    const long cores = ::sysconf(_SC_NPROCESSORS_ONLN);
    const QStringList free = freeCores.split(u',');
    QStringList others;
    for (long core = 0; core < cores; ++core) {
        if (!free.contains(QString::number(core)))
            others.append(QString::number(core));
    }
    const QString stress = QStandardPaths::findExecutable(QStringLiteral("stress-ng"));
    if (stress.isEmpty() || others.isEmpty()) {
        *error = stress.isEmpty() ? QStringLiteral("stress-ng is not installed") : QStringLiteral("no other core");
        return;
    }
    // The workers end with this program, even if it is killed. The lowest
    // priority is set outright: `nice -n 19` only adds to this program's
    // own, which a run given more (nice -n -20, to keep other users' work
    // off the job's cores) would hand on to them.
    m_process.setChildProcessModifier([] {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::setpriority(PRIO_PROCESS, 0, 19);
    });
    m_process.start(stress, {QStringLiteral("--quiet"), QStringLiteral("--cpu"), QString::number(others.size()),
                             QStringLiteral("--taskset"), others.join(u',')});
    if (!m_process.waitForStarted())
        *error = QStringLiteral("stress-ng did not start");
}

BusyLoad::~BusyLoad()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(-1);
    }
}

} // namespace Peers
