#pragma once

#include <QProcess>
#include <QString>

namespace Peers {

// Every core but the job's kept busy by stress-ng's processor workers for as
// long as this lives, the way a browser or a build keeps a desktop busy.
// They run at the lowest priority, so other work on the machine keeps its
// share; on the job's own cores (a taskset list: "0" or "0,1") nothing of
// theirs runs.
class BusyLoad {
public:
    BusyLoad(const QString& freeCores, QString* error);
    ~BusyLoad();
    BusyLoad(const BusyLoad&) = delete;
    BusyLoad& operator=(const BusyLoad&) = delete;

private:
    QProcess m_process;
};

} // namespace Peers
