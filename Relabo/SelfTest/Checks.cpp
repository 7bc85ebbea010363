#include "Relabo/SelfTest/Checks.h"

#include <cstdio>

namespace Relabo::SelfTest {

QString Checks::line(const QString& text, bool passed, const QString& detail)
{
    if (passed)
        return QStringLiteral("PASS  ") + text;
    QString result = QStringLiteral("FAIL  ") + text;
    if (!detail.isEmpty())
        result += QStringLiteral(" — ") + detail;
    return result;
}

void Checks::check(const QString& text, bool passed, const QString& detail)
{
    if (!passed)
        ++m_failures;
    std::fputs(qPrintable(line(text, passed, detail) + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

} // namespace Relabo::SelfTest
