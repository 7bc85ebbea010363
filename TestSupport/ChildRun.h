#pragma once

// Runs a step in a child process of its own, so a test can give it limits
// that must not touch the rest of the run: a largest file size (writes past
// it fail with EFBIG, which stands in for a full disk), or a signal sent while
// it works. The step answers with text that the parent gets back.
//
// The child is a fresh copy of the test program (fork, then exec at once, as
// gtest's "threadsafe" death tests do): a test program has threads, and a
// child forked from it without exec inherits locks held by threads it does
// not have (an allocator's, say) and can hang in its first allocation. The
// copy runs the same test case from its start, with the run's home and the
// case's CaseFolder, up to the same call of runInChild, runs the step there,
// answers and ends; whatever the test did before that call it does again.
#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

extern char** environ;

namespace TestSupport {

struct ChildOutcome {
    bool exited = false;    // ended by itself (not killed, not timed out)
    int status = -1;        // its exit status, when it exited
    int signal = 0;         // the signal that ended it, when one did
    std::string answer;     // what the step answered
};

struct ChildLimits {
    std::optional<rlim_t> fileSize;  // bytes any one file may reach
    // Whether a write past fileSize kills the child (SIGXFSZ) instead of failing.
    bool killedAtLimit = false;
    // The user the step runs as (with the group of the same number and no
    // other): root, which ignores file modes, starts it as an ordinary user.
    // A child that cannot become that user answers nothing and exits 77.
    std::optional<uid_t> user = std::nullopt;
};

namespace ChildRun {

// Which call of which test case a child copy is to run: "<case>#<call>".
inline constexpr char stepVariable[] = "KESP_CHILD_STEP";
// The folder a CaseFolder of the parent made, for the child to work in.
inline constexpr char folderVariable[] = "KESP_CASE_FOLDER";
// Where the child writes its answer.
inline constexpr int answerDescriptor = 100;

// Whether this process is a child copy started by runInChild.
inline bool isChild()
{
    return !qEnvironmentVariableIsEmpty(stepVariable);
}

// The full name of the running test case ("Suite.Name", with any prefix and
// parameter), as --gtest_filter takes it.
inline std::string currentCase()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info ? std::string(info->test_suite_name()) + "." + info->name() : std::string();
}

// This call's place among the runInChild calls of the running test case.
inline std::string nextStep()
{
    static std::string counted;
    static int calls = 0;
    const std::string name = currentCase();
    if (name != counted) {
        counted = name;
        calls = 0;
    }
    return name + "#" + std::to_string(++calls);
}

// In the child copy: runs the step under its limits, answers and ends.
[[noreturn]] inline void answer(const std::function<std::string()>& step, const ChildLimits& limits)
{
    const struct rlimit noCore {0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    ::signal(SIGXFSZ, limits.killedAtLimit ? SIG_DFL : SIG_IGN);
    if (limits.fileSize) {
        const struct rlimit limit {*limits.fileSize, *limits.fileSize};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (limits.user) {
        const gid_t group = static_cast<gid_t>(*limits.user);
        if (::setgroups(0, nullptr) != 0 || ::setgid(group) != 0 || ::setuid(*limits.user) != 0)
            ::_exit(77);
    }
    const std::string text = step();
    const char* bytes = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t written = ::write(answerDescriptor, bytes, left);
        if (written <= 0)
            break;
        bytes += written;
        left -= static_cast<size_t>(written);
    }
    ::_exit(0);
}

} // namespace ChildRun

// A folder of the test case's own, removed when it ends; in a child copy
// started by runInChild, the parent's folder (the same files, left in place).
// One at a time.
class CaseFolder {
public:
    CaseFolder()
    {
        if (ChildRun::isChild() && !qEnvironmentVariableIsEmpty(ChildRun::folderVariable)) {
            m_path = qEnvironmentVariable(ChildRun::folderVariable);
        } else {
            m_own.emplace();
            m_path = m_own->path();
            qputenv(ChildRun::folderVariable, m_path.toLocal8Bit());
        }
    }
    ~CaseFolder()
    {
        if (m_own)
            qunsetenv(ChildRun::folderVariable);
    }
    CaseFolder(const CaseFolder&) = delete;
    CaseFolder& operator=(const CaseFolder&) = delete;

    bool isValid() const { return m_own ? m_own->isValid() : QDir(m_path).exists(); }
    // Whether this is the parent's folder, as a child copy sees it: what the
    // case's set-up makes is there already.
    bool inherited() const { return !m_own; }
    QString path() const { return m_path; }
    QString filePath(const QString& name) const { return QDir(m_path).filePath(name); }

private:
    std::optional<QTemporaryDir> m_own;
    QString m_path;
};

namespace ChildRun {

// A child copy started: its process, and the end of the pipe its answer
// comes on (-1 each when it could not be started).
struct Started {
    pid_t pid = -1;
    int answers = -1;
};

// Starts a child copy of the test program that runs the step `stepName`.
// `traced`: the copy asks this process to trace it (PTRACE_TRACEME) before
// it becomes the test program, so it stops with SIGTRAP once it has.
inline Started start(const std::string& stepName, bool traced = false)
{
    // Everything the child needs is made before the fork: between fork and
    // exec only calls that are safe there.
    const std::string program = "/proc/self/exe";
    const std::string filter = "--gtest_filter=" + currentCase();
    // Only a failure (one that keeps the copy from reaching the step) is told.
    const std::string brief = "--gtest_brief=1";
    std::vector<char*> arguments{const_cast<char*>(program.c_str()), const_cast<char*>(filter.c_str()),
                                 const_cast<char*>(brief.c_str()), nullptr};
    // The copy runs the one case whatever shard the parent is, and writes
    // no report of its own over the parent's.
    const auto dropped = [](const char* entry) {
        for (const char* name : {stepVariable, "GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX",
                                 "GTEST_SHARD_STATUS_FILE", "GTEST_OUTPUT"}) {
            const size_t length = std::strlen(name);
            if (std::strncmp(entry, name, length) == 0 && entry[length] == '=')
                return true;
        }
        return false;
    };
    std::vector<std::string> kept;
    for (char** entry = environ; *entry; ++entry)
        if (!dropped(*entry))
            kept.emplace_back(*entry);
    kept.push_back(std::string(stepVariable) + "=" + stepName);
    std::vector<char*> environment;
    for (std::string& entry : kept)
        environment.push_back(entry.data());
    environment.push_back(nullptr);

    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return {};
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipe[0]);
        ::close(pipe[1]);
        return {};
    }
    if (child == 0) {
        // The copy's report goes beside the parent's messages, not into its report.
        ::dup2(STDERR_FILENO, STDOUT_FILENO);
        ::dup2(pipe[1], answerDescriptor);
        if (traced && ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            ::_exit(127);
        ::execve(program.c_str(), arguments.data(), environment.data());
        ::_exit(127);
    }
    ::close(pipe[1]);
    return {child, pipe[0]};
}

// Waits for the child copy to end and tells how it ended into `outcome`.
inline void ended(pid_t child, ChildOutcome& outcome)
{
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status)) {
        outcome.exited = true;
        outcome.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        outcome.signal = WTERMSIG(status);
    }
}

} // namespace ChildRun

// Runs step in a child copy of the test program and waits for it at most
// bound (a child that takes longer is killed and counts as not exited).
inline ChildOutcome runInChild(const std::function<std::string()>& step, ChildLimits limits = {},
                               std::chrono::seconds bound = std::chrono::seconds(30))
{
    ChildOutcome outcome;
    const std::string stepName = ChildRun::nextStep();
    if (qgetenv(ChildRun::stepVariable).toStdString() == stepName)
        ChildRun::answer(step, limits);

    const ChildRun::Started started = ChildRun::start(stepName);
    if (started.pid < 0)
        return outcome;
    const pid_t child = started.pid;
    const int answers = started.answers;
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            ::kill(child, SIGKILL);
            break;
        }
        struct pollfd wait {answers, POLLIN, 0};
        if (::poll(&wait, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char buffer[4096];
        const ssize_t read = ::read(answers, buffer, sizeof buffer);
        if (read <= 0)
            break;
        outcome.answer.append(buffer, static_cast<size_t>(read));
    }
    ::close(answers);
    ChildRun::ended(child, outcome);
    return outcome;
}

} // namespace TestSupport
