#pragma once

#include "Relabo/Rules/Rule.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <optional>

namespace Relabo {

// The stored form of rules, in the settings value "rules" and in every preset:
// {"id": "<UUID>", "enabled": true, "kind": {"<case>": {"_0": {<payload>}}}}.
// Writing emits every key. Reading is strict at every level: a missing key, a
// wrong type, an unknown enumeration name or a bad id refuses the rule, and a
// list with one bad rule is refused as a whole. Unknown keys are passed over.
struct RuleJson {
    static QJsonObject encode(const Rule& rule);
    static QJsonArray encode(const QList<Rule>& rules);
    // The compact bytes stored under the settings key "rules".
    static QByteArray encodeList(const QList<Rule>& rules);

    // The error, when asked for, says why a value was refused.
    static std::optional<Rule> decode(const QJsonValue& value, QString* error = nullptr);
    static std::optional<QList<Rule>> decodeList(const QJsonValue& value, QString* error = nullptr);
    static std::optional<QList<Rule>> decodeList(const QByteArray& data, QString* error = nullptr);

    // The refusal of a "kind" object with no case key or with several.
    static QString wrongKeyCount();

    // Ids are written as their 36-character upper-case text and read in either case.
    static QString uuidText(const QUuid& id);
    static bool isUuidText(const QString& text);
};

} // namespace Relabo
