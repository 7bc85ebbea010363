#include "Catch/Engine/CheckSuite.h"

namespace Catch {

CheckSuite::CheckSuite(QString area, QTextStream& out) : m_tally(std::move(area), out) {}

void CheckSuite::check(const QString& name, bool passed, const QString& detail) { m_tally.check(name, passed, detail); }

bool CheckSuite::runAll()
{
    groups();
    m_tally.summary();
    return m_tally.allPassed();
}

} // namespace Catch
