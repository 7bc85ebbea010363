#pragma once

#include "ToolKit/SelfTest/ValueText.h"

#include <QString>

namespace Relabo::SelfTest {

// The renamer's check lines: "PASS  text", or "FAIL  text" followed, when
// there is a detail, by " — " and the detail; failures are counted.
class Checks {
public:
    void check(const QString& text, bool passed, const QString& detail = QString());

    // Passes when the values are equal; the detail "got …, expected …" is
    // made for every comparison and shown only on a failure.
    template <typename T>
    void expect(const QString& text, const T& got, const T& expected)
    {
        check(text, got == expected,
              QStringLiteral("got ") + ToolKit::ValueText::of(got) + QStringLiteral(", expected ")
                  + ToolKit::ValueText::of(expected));
    }

    int failures() const { return m_failures; }
    // The line a check prints.
    static QString line(const QString& text, bool passed, const QString& detail);

private:
    int m_failures = 0;
};

} // namespace Relabo::SelfTest
