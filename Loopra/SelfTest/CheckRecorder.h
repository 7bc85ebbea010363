#pragma once

#include <QString>

#include <atomic>
#include <mutex>

namespace Loopra::SelfTest {

// Prints the video-to-GIF maker's self-test lines on standard output and
// counts the failed checks of one run (from any thread): "PASS  name" or "FAIL  name", with
// "  [detail]" whenever the detail is not empty (passing lines too), note
// lines "INFO  text" that never count, and the closing summary.
class CheckRecorder {
public:
    // The notch job check's own recorder writes "PASS  chip: name" lines and
    // ends "All chip checks passed." or "N chip check(s) FAILED.".
    enum class Kind { selfTest, chip };
    explicit CheckRecorder(Kind kind = Kind::selfTest) : m_kind(kind) {}

    void check(const QString& name, bool passed, const QString& detail = QString());
    void note(const QString& text);
    // "All checks passed." or "N check(s) FAILED.".
    void summary();
    // Silences the recorder for good: a run given up on at its deadline may
    // still be working on its own thread, and must print nothing more.
    void close();
    // Gives a run up: the failed check and the summary, then close(), all
    // at once, so nothing the run still prints can come between them; then
    // raises the cancel flag, so the run's work stops early.
    void abandon(const QString& name, const QString& detail);

    // Whether the run was given up; long work hands the flag to the engines,
    // which stop at their next picture.
    bool cancelled() const { return m_cancelled.load(); }
    const std::atomic_bool* cancelFlag() const { return &m_cancelled; }

    qint64 failures() const;

    static QString line(const QString& name, bool passed, const QString& detail, Kind kind = Kind::selfTest);
    static QString summaryLine(qint64 failures, Kind kind = Kind::selfTest);

private:
    void print(const QString& line);

    Kind m_kind;
    mutable std::mutex m_lock;
    qint64 m_failures = 0;
    bool m_closed = false;
    std::atomic_bool m_cancelled = false;
};

} // namespace Loopra::SelfTest
