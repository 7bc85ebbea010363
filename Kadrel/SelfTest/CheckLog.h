#pragma once

#include <QString>
#include <functional>

namespace Kadrel {

// The framer's own check lines: "PASS  name", "FAIL  name  [detail]" (the
// brackets even when the detail is empty) and "SKIP  name  [reason]", on
// standard output. Details are worked out only for failures.
class CheckLog {
public:
    using Detail = std::function<QString()>;

    bool check(const QString& name, bool passed, const Detail& detail = {});
    void skip(const QString& name, const QString& reason);
    // A line of its own, as it stands.
    static void print(const QString& line);

    static QString line(const QString& name, bool passed, const QString& detail);
    int failures() const { return m_failures; }

private:
    int m_failures = 0;
};

} // namespace Kadrel
