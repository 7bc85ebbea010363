/*
 * Counts passed and failed checks and sends a line for each to an output function, from which the
 * closing summary is worded.
 */
#include "Inkwen/SelfTest/CheckRecorder.h"

#include <cstdio>

namespace Inkwen::SelfTest {

CheckRecorder::CheckRecorder(Output output) : m_output(std::move(output))
{
    // An empty std::function throws when called, so a default takes its place here and line()
    // needs no test.
    if (!m_output)
        m_output = [](const QString& text) {
            const QByteArray bytes = (text + u'\n').toUtf8();
            std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
            // Flushed at once, so lines already printed survive a crash in a later check.
            std::fflush(stdout);
        };
}

void CheckRecorder::line(const QString& text) const { m_output(text); }

bool CheckRecorder::check(const QString& name, bool passed, const std::function<QString()>& detail)
{
    if (passed) {
        ++m_passed;
        line(QStringLiteral("PASS  ") + name);
        return true;
    }
    ++m_failed;
    const QString found = detail ? detail() : QString();
    line(QStringLiteral("FAIL  ") + name + (found.isEmpty() ? QString() : QStringLiteral(" — ") + found));
    return false;
}

void CheckRecorder::skip(const QString& name, const QString& reason)
{
    line(QStringLiteral("SKIP  ") + name + (reason.isEmpty() ? QString() : QStringLiteral("  [") + reason + u']'));
}

QString CheckRecorder::summary() const
{
    // A run with no checks, or only skipped ones, also ends here, with a count of 0.
    if (m_failed == 0)
        return QStringLiteral("All %1 checks passed.").arg(m_passed);
    return QStringLiteral("%1 of %2 checks failed.").arg(m_failed).arg(m_failed + m_passed);
}

} // namespace Inkwen::SelfTest
