#pragma once

// Runs a shell script in a child with mounts of its own (a user and mount
// namespace: a small tmpfs it mounts is seen by it alone and goes with it),
// so a test can fill a disk without touching the machine's.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace TestSupport {

// What the script said.
struct ChildSaid {
    bool started = false;
    int status = -1;
    QString out;
    QString err;
    QString problem;  // why the child did not start or end
};

// Runs `sh -c script own-mounts arguments...` with the given environment
// (the caller's own when empty). A script that cannot mount should exit 90,
// which the caller takes as this system lacking the means.
inline ChildSaid runWithOwnMounts(const QString& script, const QStringList& arguments,
                                  const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QStringLiteral("unshare"), QStringList{QStringLiteral("--map-root-user"), QStringLiteral("--mount"),
                                                       QStringLiteral("sh"), QStringLiteral("-c"), script,
                                                       QStringLiteral("own-mounts")} + arguments);
    ChildSaid said;
    said.started = child.waitForStarted() && child.waitForFinished(120000);
    said.status = child.exitCode();
    said.out = QString::fromUtf8(child.readAllStandardOutput());
    said.err = QString::fromUtf8(child.readAllStandardError());
    said.problem = child.errorString();
    return said;
}

} // namespace TestSupport
