#pragma once

#include "Relabo/Rules/Rule.h"

#include <QPointer>

#include <functional>

namespace Relabo {

class AppModel;

// How a rule card reads and writes its rule. A live binding reads the rule
// with the captured id from the model's list (the captured rule once it is
// gone) and writes only while the rule is still listed, so a card on its way
// out never writes its rule back. A constant binding reads the captured rule
// and drops every write (the rule sheet's pictures).
struct RuleBinding {
    std::function<Rule()> get;
    std::function<void(const Rule&)> set;

    static RuleBinding live(AppModel* model, const Rule& captured);
    static RuleBinding constant(const Rule& rule);
};

} // namespace Relabo
