#pragma once

#include "Relabo/Rules/Rule.h"

#include <QList>
#include <QString>
#include <QUuid>

namespace Relabo {

// A named rule list the user can apply again with one choice.
struct Preset {
    QUuid id;
    QString name;
    QList<Rule> rules;  // in order, with their switches

    friend bool operator==(const Preset&, const Preset&) = default;
};

} // namespace Relabo
