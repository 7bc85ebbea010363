#pragma once

#include <QString>

namespace Loopra::SelfTest {

// Prints the video-to-GIF maker's self-test lines on standard output and
// counts the failed checks of one run: "PASS  name" or "FAIL  name", with
// "  [detail]" whenever the detail is not empty (passing lines too), note
// lines "INFO  text" that never count, and the closing summary.
class CheckRecorder {
public:
    void check(const QString& name, bool passed, const QString& detail = QString());
    void note(const QString& text);
    // "All checks passed." or "N check(s) FAILED.".
    void summary();

    qint64 failures() const { return m_failures; }

    static QString line(const QString& name, bool passed, const QString& detail);
    static QString summaryLine(qint64 failures);

private:
    qint64 m_failures = 0;
};

} // namespace Loopra::SelfTest
