#include "ToolKit/SelfTest/SelfTestLog.h"

#include <cstdio>

namespace ToolKit {
namespace {

void printLine(const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

QString SelfTestLog::line(const QString& name, bool passed, const QString& detail)
{
    if (passed)
        return QStringLiteral("PASS  ") + name;
    QString text = QStringLiteral("FAIL  ") + name;
    if (!detail.isEmpty())
        text += QStringLiteral("  [") + detail + u']';
    return text;
}

bool SelfTestLog::check(const QString& name, bool passed, const QString& detail)
{
    printLine(line(name, passed, detail));
    if (!passed)
        ++m_failures;
    return passed;
}

void SelfTestLog::note(const QString& text) { printLine(QStringLiteral("INFO  ") + text); }

} // namespace ToolKit
