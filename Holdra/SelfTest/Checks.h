#pragma once

#include "ToolKit/SelfTest/ValueText.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <type_traits>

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
    // Passes when got equals wanted; the detail is "got …, wanted …" with
    // both values as the self-tests write values (texts bare, lists in
    // brackets, "nil", "Optional(…)").
    template <typename T>
    void expect(const QString& name, const T& got, const std::type_identity_t<T>& wanted)
    {
        check(name, got == wanted,
              [&] { return gotWanted(ToolKit::ValueText::of(got), ToolKit::ValueText::of(wanted)); });
    }
    // Two optional byte strings: equal when both are absent or hold the same bytes.
    void expectBytes(const QString& name, const std::optional<QByteArray>& got,
                     const std::optional<QByteArray>& wanted);

    qint64 checks() const { return m_checks; }
    qint64 failures() const { return m_failures; }
    // "P of T checks passed".
    QString summary() const;

    static QString list(const QStringList& texts) { return ToolKit::ValueText::of(texts); }
    static QString gotWanted(const QString& got, const QString& wanted);
    // Bytes in a detail: "Optional(19 bytes: 7b7b2074…)", or "nil".
    static QString bytes(const std::optional<QByteArray>& data);

private:
    Print m_print;
    qint64 m_checks = 0;
    qint64 m_failures = 0;
};

} // namespace Holdra::SelfTest
