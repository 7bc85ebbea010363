#pragma once

#include <QString>

namespace ToolKit {

// Prints self-test lines in the one form every tool and the runner use:
// "PASS  name", "FAIL  name  [detail]" and "INFO  note", on standard output,
// and counts the failures it printed.
class SelfTestLog {
public:
    // Prints the line for one check; a detail shows only on a failure.
    bool check(const QString& name, bool passed, const QString& detail = QString());
    void note(const QString& text);

    int failures() const { return m_failures; }
    bool allPassed() const { return m_failures == 0; }
    void reset() { m_failures = 0; }

    // The line check() prints, without printing it.
    static QString line(const QString& name, bool passed, const QString& detail = QString());

private:
    int m_failures = 0;
};

} // namespace ToolKit
