#include "Leafrin/SelfTest/Checks.h"

#include <cstdio>

namespace Leafrin::SelfTest {

QString Checks::line(const QString& name, bool passed, const QString& detail)
{
    QString text = (passed ? QStringLiteral("PASS  ") : QStringLiteral("FAIL  ")) + name;
    if (!detail.isEmpty())
        text += QStringLiteral("  (") + detail + QLatin1Char(')');
    return text;
}

void Checks::check(const QString& name, bool passed, const QString& detail)
{
    if (!passed)
        ++m_failures;
    std::fputs(qPrintable(line(name, passed, detail) + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

} // namespace Leafrin::SelfTest
