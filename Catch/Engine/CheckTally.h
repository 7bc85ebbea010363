#pragma once

#include <QString>
#include <QTextStream>

namespace Catch {

// Counts and prints the lines of one of the catcher's self-check suites:
// "PASS catch: name", "FAIL catch: name (detail)", and the closing count line.
class CheckTally {
public:
    // area is the word before the colon and before "checks" ("catch", "notch").
    CheckTally(QString area, QTextStream& out);

    // Counts the check and prints its line; a passed check never shows its detail.
    void check(const QString& name, bool passed, const QString& detail = {});
    // A line that never counts.
    void note(const QString& text);
    // "All 31 catch checks passed", or "2 of 31 catch checks failed".
    void summary();

    int passed() const { return m_passed; }
    int failed() const { return m_failed; }
    bool allPassed() const { return m_failed == 0; }

    // Writes a list of texts as quoted strings in square brackets.
    static QString quoted(const QStringList& texts);

private:
    QString m_area;
    QTextStream& m_out;
    int m_passed = 0;
    int m_failed = 0;
};

} // namespace Catch
