/*
 * Builds the pair of closures through which a rule is read and written; each keeps its own copies,
 * so a binding outlives the arguments it was made from.
 */
#include "Relabo/Views/RuleBinding.h"

#include "Relabo/Model/AppModel.h"

namespace Relabo {

RuleBinding RuleBinding::live(AppModel* model, const Rule& captured)
{
    // Turns null when the model is destroyed, so a late read or write doesn't touch a dead object.
    QPointer<AppModel> guarded(model);
    RuleBinding binding;
    binding.get = [guarded, captured] {
        if (guarded) {
            for (const Rule& rule : guarded->rules()) {
                if (rule.id == captured.id)
                    return rule;
            }
        }
        return captured;
    };
    binding.set = [guarded, id = captured.id](const Rule& next) {
        if (!guarded)
            return;
        QList<Rule> rules = guarded->rules();
        for (Rule& rule : rules) {
            if (rule.id == id) {
                // Replaces the whole rule, id included, so next must carry the same id.
                rule = next;
                guarded->setRules(rules);
                return;
            }
        }
    };
    return binding;
}

RuleBinding RuleBinding::constant(const Rule& rule)
{
    return RuleBinding{[rule] { return rule; }, [](const Rule&) {}};
}

} // namespace Relabo
