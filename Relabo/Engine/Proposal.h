#pragma once

#include "Relabo/Engine/Problem.h"

#include <QString>
#include <QUuid>
#include <optional>

namespace Relabo {

// The preview's result for one listed file.
struct Proposal {
    QUuid id;              // the listed file's id
    QString directory;     // its folder, as listed
    QString originalName;  // its current name
    QString newName;       // what the rules make of it (the current name when nothing changes or a rule failed)
    std::optional<Problem> problem;  // why newName can't be used; none when it can

    friend bool operator==(const Proposal&, const Proposal&) = default;
};

} // namespace Relabo
