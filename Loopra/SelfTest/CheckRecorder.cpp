/*
 * Writes check lines to standard output and counts the failures, with one mutex over the count,
 * the closed flag and the printing. Lines that one recorder gets from different threads therefore
 * come out whole and in one order. The wording is built by two static functions that need no
 * recorder. The cancel flag is an atomic apart from the mutex, so long work can poll it without
 * waiting for a print.
 */
#include "Loopra/SelfTest/CheckRecorder.h"

#include <cstdio>

namespace Loopra::SelfTest {
namespace {

void printLine(const QString& line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    // Standard output is usually buffered when it goes to a pipe; flushing shows each line at
    // once.
    std::fflush(stdout);
}

} // namespace

QString CheckRecorder::line(const QString& name, bool passed, const QString& detail, Kind kind)
{
    QString text = (passed ? QStringLiteral("PASS  ") : QStringLiteral("FAIL  "))
        + (kind == Kind::chip ? QStringLiteral("chip: ") : QString()) + name;
    if (!detail.isEmpty())
        text += QStringLiteral("  [") + detail + u']';
    return text;
}

QString CheckRecorder::summaryLine(qint64 failures, Kind kind)
{
    const QString what = kind == Kind::chip ? QStringLiteral("chip check") : QStringLiteral("check");
    return failures == 0 ? QStringLiteral("All %1s passed.").arg(what)
                         : QStringLiteral("%1 %2(s) FAILED.").arg(failures).arg(what);
}

void CheckRecorder::check(const QString& name, bool passed, const QString& detail)
{
    std::lock_guard guard(m_lock);
    // A check that comes too late is not counted either, so failures() still agrees with the
    // printed summary.
    if (m_closed)
        return;
    printLine(line(name, passed, detail, m_kind));
    if (!passed)
        ++m_failures;
}

void CheckRecorder::note(const QString& text) { print(QStringLiteral("INFO  ") + text); }

void CheckRecorder::summary()
{
    std::lock_guard guard(m_lock);
    if (!m_closed)
        printLine(summaryLine(m_failures, m_kind));
}

void CheckRecorder::close()
{
    std::lock_guard guard(m_lock);
    m_closed = true;
}

void CheckRecorder::abandon(const QString& name, const QString& detail)
{
    {
        std::lock_guard guard(m_lock);
        if (!m_closed) {
            printLine(line(name, false, detail, m_kind));
            ++m_failures;
            // Not summary(), which would lock the same non-recursive mutex again and hang.
            printLine(summaryLine(m_failures, m_kind));
            m_closed = true;
        }
    }
    m_cancelled.store(true);
}

qint64 CheckRecorder::failures() const
{
    std::lock_guard guard(m_lock);
    return m_failures;
}

void CheckRecorder::print(const QString& text)
{
    std::lock_guard guard(m_lock);
    if (!m_closed)
        printLine(text);
}

} // namespace Loopra::SelfTest
