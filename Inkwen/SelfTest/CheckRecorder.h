#pragma once

#include <QString>
#include <functional>

namespace Inkwen::SelfTest {

// Counts and prints the checks of one self-test run: "PASS  " + the rule,
// or "FAIL  " + the rule and " — " + what was found. The detail is worked out
// only for a failing check. Each run has a recorder of its own, so a second
// run in one process starts from 0.
class CheckRecorder {
public:
    using Output = std::function<void(const QString& line)>;

    // Lines go to standard output, one write a line, unless an output is given.
    explicit CheckRecorder(Output output = {});

    bool check(const QString& name, bool passed, const std::function<QString()>& detail = {});
    // "SKIP  " + the rule + "  [" + why + "]"; counts neither way.
    void skip(const QString& name, const QString& reason);
    void line(const QString& text) const;

    qint64 passed() const { return m_passed; }
    qint64 failed() const { return m_failed; }
    // "All N checks passed." or "F of T checks failed."
    QString summary() const;

private:
    Output m_output;
    qint64 m_passed = 0;
    qint64 m_failed = 0;
};

} // namespace Inkwen::SelfTest
