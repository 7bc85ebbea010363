#pragma once

// Runs a shell script in a child with mounts of its own (a user and mount
// namespace: a small tmpfs it mounts is seen by it alone and goes with it),
// so a test can fill a disk without touching the machine's; or a step of
// the test itself on a thread with mounts of its own.
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Runs `step` on a thread of its own with a disk of `type` ("tmpfs",
// "ramfs") mounted at `folder` with `options`, which only that thread and
// the processes it starts see: the thread gets a mount namespace of its own
// (unshare works on the calling thread alone), so the disk goes with the
// thread, whatever becomes of the test, and the machine never sees it.
// Empty when the step ran; else why there is no such disk, and the step did
// not run: a running test program (it has threads) may make a mount
// namespace only as root.
inline QString withOwnDisk(const char* type, const char* options, const QString& folder,
                           const std::function<void()>& step)
{
    QString why;
    std::thread thread([&] {
        const auto failed = [&](const char* call) {
            why = QStringLiteral("a disk of the test's own can't be mounted (%1: %2); that needs root")
                      .arg(QString::fromLatin1(call), QString::fromLocal8Bit(std::strerror(errno)));
        };
        if (::unshare(CLONE_NEWNS) != 0)
            return failed("unshare");
        // Nothing mounted here may reach the machine's own mounts.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return failed("mount --make-rprivate /");
        if (::mount(type, QFile::encodeName(folder).constData(), type, MS_NOSUID | MS_NODEV, options) != 0)
            return failed("mount");
        step();
    });
    thread.join();
    return why;
}

// Runs a program to its end, its output let go (its errors are shown):
// empty when it ended well, else what went wrong.
inline QString ranToItsEnd(const QStringList& command)
{
    std::vector<QByteArray> words;
    for (const QString& word : command)
        words.push_back(QFile::encodeName(word));
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int error = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return QStringLiteral("%1 can't be run (%2)").arg(command.first(), QString::fromLocal8Bit(std::strerror(error)));
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return QStringLiteral("%1 was lost (%2)").arg(command.first(), QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("`%1` failed (status %2)").arg(command.join(u' ')).arg(status);
    return {};
}

// Runs `step` on a thread of its own with a disk served by a program (a
// FUSE file system) at `folder`, which only that thread and the processes
// it starts see, as withOwnDisk does. `commands` are run in turn on that
// thread, the last serving the disk at `folder`; the disk is unmounted
// after the step, which ends its server. Empty when the step ran; else why
// there is no such disk (a program missing, no FUSE, not root), and the
// step did not run.
inline QString withServedDisk(const std::vector<QStringList>& commands, const QString& folder,
                              const std::function<void()>& step)
{
    QString why;
    const QByteArray at = QFile::encodeName(folder);
    std::thread thread([&] {
        const auto failed = [&](const char* call) {
            why = QStringLiteral("a disk of the test's own can't be mounted (%1: %2); that needs root")
                      .arg(QString::fromLatin1(call), QString::fromLocal8Bit(std::strerror(errno)));
        };
        if (::unshare(CLONE_NEWNS) != 0)
            return failed("unshare");
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return failed("mount --make-rprivate /");
        struct stat before {};
        if (::stat(at.constData(), &before) != 0)
            return failed("stat");
        for (const QStringList& command : commands) {
            why = ranToItsEnd(command);
            if (!why.isEmpty())
                return;
        }
        struct stat served {};
        if (::stat(at.constData(), &served) != 0 || served.st_dev == before.st_dev) {
            why = QStringLiteral("`%1` served no disk at %2").arg(commands.back().join(u' '), folder);
            return;
        }
        step();
        ::umount2(at.constData(), MNT_DETACH);
    });
    thread.join();
    return why;
}

} // namespace TestSupport
