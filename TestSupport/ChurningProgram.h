#pragma once

// Another program that makes a file in a folder and removes it again, over
// and over, a couple of milliseconds apart, as a program keeping a scratch or
// lock file there does: a shell of its own, which says so on its output once
// it has made and removed the first, so a test goes on at that state, never
// after a pause. It stops when it goes.
#include <QByteArray>
#include <QProcess>
#include <QString>

namespace TestSupport {

class ChurningProgram {
public:
    explicit ChurningProgram(const QString& folder)
    {
        m_shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), QString::fromLatin1(kScript), QStringLiteral("sh"), folder});
        m_shell.waitForStarted(-1);
    }
    ~ChurningProgram()
    {
        m_shell.kill();
        m_shell.waitForFinished(-1);
    }
    ChurningProgram(const ChurningProgram&) = delete;
    ChurningProgram& operator=(const ChurningProgram&) = delete;

    // Whether it said it has made and removed its first file.
    bool waitUntilAtWork()
    {
        while (!m_said.contains('\n')) {
            if (!m_shell.waitForReadyRead(-1))
                return false;
            m_said += m_shell.readAllStandardOutput();
        }
        return m_said.startsWith("at work");
    }

private:
    static constexpr const char* kScript =
        "said=; while :; do : > \"$1/.churn\" && rm -f \"$1/.churn\" || exit 1; "
        "[ -n \"$said\" ] || { echo at work; said=1; }; sleep 0.002; done";

    QProcess m_shell;
    QByteArray m_said;
};

} // namespace TestSupport
