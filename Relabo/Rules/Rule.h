#pragma once

#include "Relabo/Rules/RulePayloads.h"

#include <QList>
#include <QUuid>
#include <variant>

namespace Relabo {

// One entry of the ordered rule list.
struct Rule {
    // What a rule does, with its settings; the alternatives' order is the
    // order of the "Add Rule" menu and of the stored case names.
    using Kind = std::variant<ReplaceRule, AddRule, RemoveRule, NumberRule, DateRule, CaseRule, ExtensionRule,
                              TemplateRule>;

    QUuid id;
    bool enabled = true;  // a switched-off rule stays listed but is skipped
    Kind kind;

    // A new, switched-on rule with a fresh id.
    static Rule make(Kind kind);

    // The eight new-rule values, one per kind, in kind order.
    static QList<Kind> defaults();
    // The stored name of a kind's case ("replace", ..., "changeCase", "fileExtension", "template").
    static QString caseName(const Kind& kind);
    static QStringList caseNames();
    // The one-line description a rule card shows under the kind's title.
    static QString summary(const Kind& kind);
    // The patterns and texts the user typed, as the summary shows them; a
    // summary that wraps never breaks inside one.
    static QStringList typedTexts(const Kind& kind);

    friend bool operator==(const Rule&, const Rule&) = default;
};

} // namespace Relabo
