#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace Holdra::SelfTest {

// The check lines of the shelf's self-test and their two counters, one set
// per run: "PASS  " and the name, or "FAIL  ", the name and, when there is
// one, "  — " and a detail that is worked out only for a failing check.
class Checks {
public:
    using Print = std::function<void(const QString& line)>;
    using Detail = std::function<QString()>;

    explicit Checks(Print print);

    void check(const QString& name, bool ok, const Detail& detail = {});
    // The detail is the list, printed as a list.
    void checkList(const QString& name, bool ok, const std::function<QStringList()>& list);
    // Passes when got equals wanted; the detail is "got …, wanted …".
    void expect(const QString& name, const QString& got, const QString& wanted);
    void expect(const QString& name, const QStringList& got, const QStringList& wanted);
    void expect(const QString& name, qint64 got, qint64 wanted);

    qint64 checks() const { return m_checks; }
    qint64 failures() const { return m_failures; }
    // "P of T checks passed".
    QString summary() const;

    // Values as the details write them: texts in double quotes inside lists,
    // lists in brackets, an absent value "nil".
    static QString list(const QStringList& texts);
    static QString gotWanted(const QString& got, const QString& wanted);

private:
    Print m_print;
    qint64 m_checks = 0;
    qint64 m_failures = 0;
};

} // namespace Holdra::SelfTest
