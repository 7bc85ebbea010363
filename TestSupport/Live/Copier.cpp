#include "TestSupport/Live/Copier.h"

#include "TestSupport/Live/EventWait.h"

namespace TestSupport {

Copier::~Copier()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

bool Copier::start()
{
    m_output.clear();
    m_process.setProgram(QStringLiteral(KESP_COPIER));
    // The desktop's clipboard, not the test run's stand-in.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("KESP_CLIPBOARD"));
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
    return m_process.waitForStarted() && nextLine(120000) == "ready";
}

bool Copier::put(const QString& words)
{
    const QByteArray line = "put " + words.toUtf8() + '\n';
    return m_process.write(line) == line.size();
}

std::optional<Copier::Look> Copier::look(qint64 afterMs, int ms)
{
    const QByteArray line = "look " + QByteArray::number(afterMs) + '\n';
    if (m_process.write(line) != line.size())
        return std::nullopt;
    const QList<QByteArray> words = nextLine(ms).split(' ');
    if (words.size() != 3 || words[0] != "looked")
        return std::nullopt;
    return Look{words[1].toLongLong(), words[2].toLongLong()};
}

std::optional<Copier::Answer> Copier::answer(int ms)
{
    const QList<QByteArray> words = nextLine(ms).split(' ');
    if (words.size() != 3 || words[0] != "answered")
        return std::nullopt;
    return Answer{words[1] == "ours", words[2].toLongLong()};
}

bool Copier::quit(int ms)
{
    return m_process.write("quit\n") == 5 && nextLine(ms) == "leaving";
}

std::optional<Copier::End> Copier::end(int ms)
{
    if (!waitFor([&] { return m_process.state() == QProcess::NotRunning; }, ms))
        return std::nullopt;
    const bool exited = m_process.exitStatus() == QProcess::NormalExit;
    return End{exited, exited ? m_process.exitCode() : -1, !exited};
}

QByteArray Copier::nextLine(int ms)
{
    const auto arrived = [&] {
        m_output += m_process.readAllStandardOutput();
        return m_output.contains('\n');
    };
    if (!waitFor(arrived, ms))
        return {};
    const qsizetype end = m_output.indexOf('\n');
    const QByteArray line = m_output.left(end);
    m_output.remove(0, end + 1);
    return line;
}

} // namespace TestSupport
