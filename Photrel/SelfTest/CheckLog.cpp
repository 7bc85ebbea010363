/*
 * Formats the self-test's result lines, writes them to standard output and counts the failed
 * checks.
 */
#include "Photrel/SelfTest/CheckLog.h"

#include <cstdio>

namespace Photrel::SelfTest {

QString CheckLog::line(const QString& name, bool passed, const QString& detail)
{
    QString text = (passed ? QStringLiteral("PASS  ") : QStringLiteral("FAIL  ")) + name;
    if (!detail.isEmpty())
        text += QStringLiteral("  [") + detail + u']';
    return text;
}

bool CheckLog::check(const QString& name, bool passed, const QString& detail)
{
    print(line(name, passed, detail));
    if (!passed)
        ++m_failures;
    return passed;
}

void CheckLog::info(const QString& text) { print(QStringLiteral("INFO  ") + text); }

void CheckLog::print(const QString& line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    // Standard output is buffered when it goes to a pipe or file; flushing keeps the lines already
    // written even if a later check crashes.
    std::fflush(stdout);
}

} // namespace Photrel::SelfTest
