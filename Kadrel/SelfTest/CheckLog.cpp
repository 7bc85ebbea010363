#include "Kadrel/SelfTest/CheckLog.h"

#include <cstdio>

namespace Kadrel {

void CheckLog::print(const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QString CheckLog::line(const QString& name, bool passed, const QString& detail)
{
    if (passed)
        return QStringLiteral("PASS  ") + name;
    return QStringLiteral("FAIL  ") + name + QStringLiteral("  [") + detail + u']';
}

bool CheckLog::check(const QString& name, bool passed, const Detail& detail)
{
    print(line(name, passed, passed || !detail ? QString() : detail()));
    if (!passed)
        ++m_failures;
    return passed;
}

void CheckLog::skip(const QString& name, const QString& reason)
{
    print(QStringLiteral("SKIP  ") + name + QStringLiteral("  [") + reason + u']');
}

} // namespace Kadrel
