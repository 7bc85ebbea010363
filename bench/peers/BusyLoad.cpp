#include "bench/peers/BusyLoad.h"

#include <QStandardPaths>
#include <QStringList>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>

namespace Peers {

BusyLoad::BusyLoad(const QString& freeCore, QString* error)
{
    const int cores = QThread::idealThreadCount();
    QStringList others;
    for (int core = 0; core < cores; ++core) {
        if (QString::number(core) != freeCore)
            others.append(QString::number(core));
    }
    const QString stress = QStandardPaths::findExecutable(QStringLiteral("stress-ng"));
    if (stress.isEmpty() || others.isEmpty()) {
        *error = stress.isEmpty() ? QStringLiteral("stress-ng is not installed") : QStringLiteral("no other core");
        return;
    }
    // The workers end with this program, even if it is killed.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_process.start(QStringLiteral("nice"), {QStringLiteral("-n"), QStringLiteral("19"), stress, QStringLiteral("--quiet"),
                                             QStringLiteral("--cpu"), QString::number(others.size()),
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
