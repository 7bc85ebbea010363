#pragma once

#include <QString>

namespace Leafrin::SelfTest {

// The workbench's check lines: "PASS  name" or "FAIL  name", then
// "  (detail)" whenever there is a detail, passing or not. Failures are
// counted; a run starts with a fresh object.
class Checks {
public:
    void check(const QString& name, bool passed, const QString& detail = QString());

    int failures() const { return m_failures; }
    // The line a check prints, without the line feed.
    static QString line(const QString& name, bool passed, const QString& detail = QString());

private:
    int m_failures = 0;
};

} // namespace Leafrin::SelfTest
