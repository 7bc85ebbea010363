#include "Loopra/SelfTest/CheckRecorder.h"

#include <cstdio>

namespace Loopra::SelfTest {
namespace {

void printLine(const QString& line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

} // namespace

QString CheckRecorder::line(const QString& name, bool passed, const QString& detail)
{
    QString text = (passed ? QStringLiteral("PASS  ") : QStringLiteral("FAIL  ")) + name;
    if (!detail.isEmpty())
        text += QStringLiteral("  [") + detail + u']';
    return text;
}

QString CheckRecorder::summaryLine(qint64 failures)
{
    return failures == 0 ? QStringLiteral("All checks passed.")
                         : QString::number(failures) + QStringLiteral(" check(s) FAILED.");
}

void CheckRecorder::check(const QString& name, bool passed, const QString& detail)
{
    printLine(line(name, passed, detail));
    if (!passed)
        ++m_failures;
}

void CheckRecorder::note(const QString& text) { printLine(QStringLiteral("INFO  ") + text); }

void CheckRecorder::summary() { printLine(summaryLine(m_failures)); }

} // namespace Loopra::SelfTest
