#include "Catch/Engine/CheckTally.h"

#include <QStringList>

namespace Catch {

CheckTally::CheckTally(QString area, QTextStream& out) : m_area(std::move(area)), m_out(out) {}

void CheckTally::check(const QString& name, bool passed, const QString& detail)
{
    if (passed)
        ++m_passed;
    else
        ++m_failed;
    m_out << (passed ? "PASS " : "FAIL ") << m_area << ": " << name;
    if (!passed && !detail.isEmpty())
        m_out << " (" << detail << ')';
    m_out << '\n';
    m_out.flush();
}

void CheckTally::note(const QString& text)
{
    m_out << "INFO  " << text << '\n';
    m_out.flush();
}

void CheckTally::summary()
{
    if (m_failed == 0)
        m_out << "All " << m_passed << ' ' << m_area << " checks passed\n";
    else
        m_out << m_failed << " of " << (m_passed + m_failed) << ' ' << m_area << " checks failed\n";
    m_out.flush();
}

QString CheckTally::quoted(const QStringList& texts)
{
    QStringList parts;
    parts.reserve(texts.size());
    for (const QString& text : texts)
        parts.append(u'"' + text + u'"');
    return u'[' + parts.join(QStringLiteral(", ")) + u']';
}

} // namespace Catch
