#pragma once

// For tests of what file modes forbid. Root, which CI runs as, ignores them,
// so such a step runs as an ordinary user: right here when the test program
// is one already, else in a child copy of the program (ChildRun) that has
// become another user, in folders the test handed over to that user.
#include "TestSupport/ChildRun.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <functional>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace TestSupport {

// The user that owns nothing on a usual system.
inline constexpr uid_t nobody = 65534;

// Whether a step must be handed to another user to be held to file modes.
inline bool runsAsRoot() { return ::geteuid() == 0; }

// Gives a folder and everything in it to the user (and the group of the
// same number); links are given as links.
inline bool handOver(const QString& folder, uid_t user)
{
    const auto give = [user](const QString& path) {
        return ::lchown(QFile::encodeName(path).constData(), user, static_cast<gid_t>(user)) == 0;
    };
    bool given = give(folder);
    QDirIterator walk(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext())
        given = give(walk.next()) && given;
    return given;
}

// Lets other users pass through every folder from the run's temporary
// folder down to `folder` (pass, not list). False when a folder above the
// run's own does not let them pass: the system keeps its temporary folder
// from others, and the step cannot be run as another user there.
inline bool letPass(const QString& folder)
{
    const QString own = QDir::cleanPath(QDir::tempPath());
    for (QString path = QDir::cleanPath(folder);; path = QFileInfo(path).path()) {
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            return false;
        const bool ours = path == own || path.startsWith(own + u'/');
        if ((st.st_mode & S_IXOTH) == 0
            && (!ours || ::chmod(QFile::encodeName(path).constData(), (st.st_mode & 07777) | S_IXOTH) != 0))
            return false;
        if (path == u"/")
            return true;
    }
}

// Runs the step as an ordinary user and gives its answer; none when no such
// user could run it (the test then skips). A child that ended before it
// answered says so in the answer, which the test then finds wrong.
inline std::optional<std::string> asOrdinaryUser(const std::function<std::string()>& step, uid_t user = nobody)
{
    if (!runsAsRoot())
        return step();
    ChildLimits limits;
    limits.user = user;
    const ChildOutcome outcome = runInChild(step, limits);
    if (outcome.exited && outcome.status == 77 && outcome.answer.empty())
        return std::nullopt;
    if (!outcome.exited || outcome.status != 0)
        return outcome.answer + "[the step's process ended before it was done]";
    return outcome.answer;
}

} // namespace TestSupport
