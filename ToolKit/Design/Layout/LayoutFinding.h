#pragma once

#include <QString>

namespace ToolKit {

// One thing wrong with a laid-out window: which widget (object name or
// class, and its text) and what is wrong with it.
struct LayoutFinding {
    QString widget;
    QString problem;

    bool operator==(const LayoutFinding&) const = default;
};

} // namespace ToolKit
