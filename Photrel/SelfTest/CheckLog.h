#pragma once

#include <QString>

namespace Photrel::SelfTest {

// The lines of one self-test run and its count of failed checks. Each run
// has its own, so a second run in the same process starts from nothing.
class CheckLog {
public:
    // "PASS" or "FAIL", two spaces, the name, and "  [detail]" whenever the
    // detail is not empty (on passing lines too).
    static QString line(const QString& name, bool passed, const QString& detail = {});

    // Prints the check's line; a failed check counts.
    bool check(const QString& name, bool passed, const QString& detail = {});
    // A note that is not a check: "INFO  " and the text.
    void info(const QString& text);

    int failures() const { return m_failures; }

    // Writes a line to standard output at once.
    static void print(const QString& line);

private:
    int m_failures = 0;
};

} // namespace Photrel::SelfTest
