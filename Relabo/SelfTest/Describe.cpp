/*
 * Writes the renamer's values as short texts, so that a failed check can show what it got beside
 * what it wanted. Lists, dates and quoted text are handed to ToolKit::ValueText, and rules are
 * written as the JSON that RuleJson makes of them.
 */
#include "Relabo/SelfTest/Describe.h"

#include "Relabo/Rules/RuleJson.h"
#include "ToolKit/SelfTest/ValueText.h"

#include <QJsonDocument>

namespace Relabo {
namespace {

// With no default in the switch, a compiler that warns about unhandled values can point out a new
// kind. Until it gets a case here, that kind is written as an empty text.
QString kindNames(Problem::Kind kind)
{
    switch (kind) {
    case Problem::Kind::illegal: return QStringLiteral("illegal");
    case Problem::Kind::rule: return QStringLiteral("rule");
    case Problem::Kind::empty: return QStringLiteral("empty");
    case Problem::Kind::tooLong: return QStringLiteral("tooLong");
    case Problem::Kind::hidden: return QStringLiteral("hidden");
    case Problem::Kind::duplicate: return QStringLiteral("duplicate");
    case Problem::Kind::exists: return QStringLiteral("exists");
    }
    return {};
}

} // namespace

QString describe(const Problem& problem)
{
    // A problem without a payload is its bare name, such as "duplicate"; with one, the quoted
    // payload follows in brackets.
    const QString name = kindNames(problem.kind);
    return problem.payload.isEmpty() ? name : name + QStringLiteral("(") + ToolKit::ValueText::quoted(problem.payload) + ')';
}

QString describe(const Move& move) { return move.from + QStringLiteral(" → ") + move.to; }

QString describe(const NameParts& parts)
{
    return QStringLiteral("(%1, %2)").arg(ToolKit::ValueText::quoted(parts.stem), ToolKit::ValueText::quoted(parts.ext));
}

QString describe(const RenameError& error)
{
    switch (error.kind) {
    case RenameError::Kind::sourceMissing: return QStringLiteral("sourceMissing(") + error.path + ')';
    case RenameError::Kind::targetExists: return QStringLiteral("targetExists(") + error.path + ')';
    case RenameError::Kind::duplicateTarget: return QStringLiteral("duplicateTarget(") + error.path + ')';
    case RenameError::Kind::failed:
        // One arg call with all the texts fills the places in a single pass, so a "%1" inside a
        // file name is not taken for a place.
        return QStringLiteral("failed(%1, %2, %3)").arg(error.from, error.to, error.reason);
    case RenameError::Kind::leftBehind:
        return QStringLiteral("leftBehind(%1, %2)").arg(error.reason, ToolKit::ValueText::of(error.paths));
    }
    return {};
}

QString describe(const Batch& batch)
{
    return QStringLiteral("Batch(%1, %2)").arg(ToolKit::ValueText::of(batch.date), ToolKit::ValueText::of(batch.moves));
}

QString describe(const Rule::Kind& kind)
{
    // The encoder takes a whole rule, so the kind is wrapped in a switched-on one with a null id.
    // The fixed id keeps the texts of equal kinds equal.
    return QString::fromUtf8(QJsonDocument(RuleJson::encode(Rule{QUuid(), true, kind})).toJson(QJsonDocument::Compact));
}

QString describe(const Rule& rule)
{
    // Here the rule goes in as it is, with its own id and switch; the compact form keeps it on one
    // line.
    return QString::fromUtf8(QJsonDocument(RuleJson::encode(rule)).toJson(QJsonDocument::Compact));
}

QString describe(const Preset& preset)
{
    return QStringLiteral("Preset(%1, %2, %3)")
        .arg(preset.id.toString(QUuid::WithoutBraces), preset.name, ToolKit::ValueText::of(preset.rules));
}

} // namespace Relabo
