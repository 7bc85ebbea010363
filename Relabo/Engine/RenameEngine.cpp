#include "Relabo/Engine/RenameEngine.h"

#include "Relabo/Engine/Graphemes.h"
#include "Relabo/Engine/NameFold.h"
#include "Relabo/Engine/RegexTemplate.h"

#include <limits>

namespace Relabo {
namespace {

constexpr qint64 largest = std::numeric_limits<qint64>::max();
constexpr qint64 smallest = std::numeric_limits<qint64>::min();

// start + step × index; counters that leave 64 bits stop at its ends.
qint64 counterAt(qint64 start, qint64 step, qsizetype index)
{
    qint64 product = 0;
    if (__builtin_mul_overflow(step, qint64(index), &product))
        return step < 0 ? smallest : largest;
    qint64 sum = 0;
    if (__builtin_add_overflow(start, product, &sum))
        return product < 0 ? smallest : largest;
    return sum;
}

void place(NameParts& parts, const QString& text, Placement placement, qint64 index, const QString& separator)
{
    switch (placement) {
    case Placement::prefix:
        parts.stem = text + separator + parts.stem;
        break;
    case Placement::suffix:
        parts.stem = parts.stem + separator + text;
        break;
    case Placement::position:
        parts.stem = RenameEngine::insert(text, parts.stem, index);
        break;
    case Placement::replace:
        parts.stem = text;
        break;
    }
}

QString folderName(const QString& directory)
{
    return directory.section(QLatin1Char('/'), -1, -1, QString::SectionSkipEmpty);
}

struct Applier {
    NameParts& parts;
    const FileItem& item;
    qsizetype listIndex;
    qsizetype folderIndex;

    std::optional<RenameFailure> operator()(const RenameEngine::CompiledReplace& compiled) const
    {
        const ReplaceRule& rule = compiled.rule;
        if (rule.find.isEmpty())
            return std::nullopt;
        const bool whole = rule.includeExtension && item.splitsExtension;
        QString text = whole ? parts.name() : parts.stem;
        if (compiled.expression)
            text = RegexTemplate::replaceAll(text, *compiled.expression, rule.with);
        else
            text.replace(rule.find, rule.with, rule.caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
        if (whole)
            parts = RenameEngine::split(text, true);
        else
            parts.stem = text;
        return std::nullopt;
    }

    std::optional<RenameFailure> operator()(const AddRule& rule) const
    {
        if (rule.text.isEmpty())
            return std::nullopt;
        switch (rule.placement) {
        case Placement::suffix:
            parts.stem += rule.text;
            break;
        case Placement::position:
            parts.stem = RenameEngine::insert(rule.text, parts.stem, rule.index);
            break;
        case Placement::prefix:
        case Placement::replace:  // not offered by the editor; reads as a prefix
            parts.stem.prepend(rule.text);
            break;
        }
        return std::nullopt;
    }

    std::optional<RenameFailure> operator()(const RemoveRule& rule) const
    {
        const QList<qsizetype> at = Graphemes::boundaries(parts.stem);
        const qint64 total = at.size() - 1;
        const qint64 n = std::clamp<qint64>(rule.count, 0, total);
        switch (rule.mode) {
        case RemoveMode::first:
            parts.stem = parts.stem.mid(at[n]);
            break;
        case RemoveMode::last:
            parts.stem = parts.stem.left(at[total - n]);
            break;
        case RemoveMode::range: {
            const qint64 begin = rule.from <= 1 ? 0 : std::min(rule.from - 1, total);
            const qint64 end = std::min(begin + n, total);
            parts.stem = parts.stem.left(at[begin]) + parts.stem.mid(at[end]);
            break;
        }
        }
        return std::nullopt;
    }

    std::optional<RenameFailure> operator()(const NumberRule& rule) const
    {
        const qsizetype i = rule.perFolder ? folderIndex : listIndex;
        const QString text = RenameEngine::number(counterAt(rule.start, rule.step, i), rule.padding);
        place(parts, text, rule.placement, rule.index, rule.separator);
        return std::nullopt;
    }

    std::optional<RenameFailure> operator()(const RenameEngine::CompiledDate& compiled) const
    {
        const DateRule& rule = compiled.rule;
        if (rule.format.isEmpty())
            return std::nullopt;
        const auto date = RenameEngine::date(item, rule.source, rule.fallback);
        if (const auto* failure = std::get_if<RenameFailure>(&date))
            return *failure;
        place(parts, compiled.formatter.format(std::get<QDateTime>(date)), rule.placement, rule.index,
              rule.separator);
        return std::nullopt;
    }

    std::optional<RenameFailure> operator()(const CaseRule& rule) const
    {
        parts.stem = RenameEngine::changeCase(parts.stem, rule.mode);
        return std::nullopt;
    }

    std::optional<RenameFailure> operator()(const ExtensionRule& rule) const
    {
        if (!item.splitsExtension)
            return std::nullopt;
        switch (rule.mode) {
        case ExtensionMode::keep:
            break;
        case ExtensionMode::lower:
            parts.ext = parts.ext.toLower();
            break;
        case ExtensionMode::upper:
            parts.ext = parts.ext.toUpper();
            break;
        case ExtensionMode::replace: {
            const QString cleaned = RenameEngine::cleanExtension(rule.replacement);
            if (!cleaned.isEmpty())
                parts.ext = cleaned;
            break;
        }
        case ExtensionMode::remove:
            parts.ext.clear();
            break;
        }
        return std::nullopt;
    }

    std::optional<RenameFailure> operator()(const RenameEngine::CompiledTemplate& compiled) const
    {
        if (compiled.pieces.isEmpty())
            return std::nullopt;
        const TemplateRule& rule = compiled.rule;
        const qsizetype i = rule.perFolder ? folderIndex : listIndex;
        QString joined;
        bool hasExt = false;
        for (const Piece& piece : compiled.pieces) {
            switch (piece.kind) {
            case Piece::Kind::text:
                joined += piece.text;
                break;
            case Piece::Kind::name:
                joined += parts.stem;
                break;
            case Piece::Kind::ext:
                joined += parts.ext;
                hasExt = true;
                break;
            case Piece::Kind::number:
                joined += RenameEngine::number(counterAt(rule.start, rule.step, i), rule.padding);
                break;
            case Piece::Kind::date: {
                const auto date = RenameEngine::date(item, rule.dateSource, rule.fallback);
                if (const auto* failure = std::get_if<RenameFailure>(&date))
                    return *failure;
                joined += compiled.formatter.format(std::get<QDateTime>(date));
                break;
            }
            case Piece::Kind::parent:
                joined += folderName(item.directory);
                break;
            }
        }
        if (hasExt && item.splitsExtension)
            parts = RenameEngine::split(joined, true);
        else
            parts.stem = joined;
        return std::nullopt;
    }
};

} // namespace

std::variant<RenameEngine::Compiled, RenameFailure> RenameEngine::compile(const Rule::Kind& kind,
                                                                          const QTimeZone& zone)
{
    return std::visit(
        [&zone](const auto& rule) -> std::variant<Compiled, RenameFailure> {
            using T = std::decay_t<decltype(rule)>;
            if constexpr (std::is_same_v<T, ReplaceRule>) {
                CompiledReplace compiled{rule, std::nullopt};
                if (rule.regex && !rule.find.isEmpty()) {
                    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
                    if (!rule.caseSensitive)
                        options |= QRegularExpression::CaseInsensitiveOption;
                    QRegularExpression expression(rule.find, options);
                    if (!expression.isValid())
                        return RenameFailure{QStringLiteral("\u201C") + rule.find +
                                             QStringLiteral("\u201D isn't a valid regular expression")};
                    expression.optimize();
                    compiled.expression = expression;
                }
                return Compiled(compiled);
            } else if constexpr (std::is_same_v<T, DateRule>) {
                return Compiled(CompiledDate{rule, dateFormatter(rule.format, zone)});
            } else if constexpr (std::is_same_v<T, TemplateRule>) {
                auto pieces = compileTemplate(rule.pattern);
                if (auto* failure = std::get_if<RenameFailure>(&pieces))
                    return *failure;
                return Compiled(CompiledTemplate{rule, std::get<QList<Piece>>(pieces),
                                                 dateFormatter(rule.dateFormat, zone)});
            } else {
                return Compiled(rule);
            }
        },
        kind);
}

std::optional<RenameFailure> RenameEngine::apply(const Compiled& rule, NameParts& parts, const FileItem& item,
                                                 qsizetype listIndex, qsizetype folderIndex)
{
    NameParts working = parts;
    const auto failure = std::visit(Applier{working, item, listIndex, folderIndex}, rule);
    if (!failure)
        parts = working;
    return failure;
}

std::variant<QDateTime, RenameFailure> RenameEngine::date(const FileItem& item, DateSource source, bool fallback)
{
    switch (source) {
    case DateSource::created:
        if (item.created)
            return *item.created;
        if (item.modified)
            return *item.modified;
        return RenameFailure{QStringLiteral("This file has no creation date")};
    case DateSource::modified:
        if (item.modified)
            return *item.modified;
        if (item.created)
            return *item.created;
        return RenameFailure{QStringLiteral("This file has no modification date")};
    case DateSource::captured:
        if (item.captured)
            return *item.captured;
        if (fallback && item.created)
            return *item.created;
        if (fallback && item.modified)
            return *item.modified;
        return RenameFailure{QStringLiteral("This file has no capture date")};
    }
    return RenameFailure{QStringLiteral("This file has no capture date")};
}

QList<Proposal> RenameEngine::preview(const QList<FileItem>& items, const QList<Rule>& rules,
                                      const Context& context)
{
    QList<Compiled> compiled;
    std::optional<QString> compileFailure;
    for (qsizetype position = 1; position <= rules.size(); ++position) {
        const Rule& rule = rules[position - 1];
        if (!rule.enabled)
            continue;
        auto made = compile(rule.kind, context.timeZone);
        if (auto* failure = std::get_if<RenameFailure>(&made)) {
            if (!compileFailure)
                compileFailure = QStringLiteral("Rule %1: ").arg(position) + failure->message;
            continue;
        }
        compiled.append(std::move(std::get<Compiled>(made)));
    }

    QList<Proposal> proposals;
    proposals.reserve(items.size());
    QHash<QString, qsizetype> perFolder;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const FileItem& item = items[i];
        const qsizetype folderIndex = perFolder[item.directory]++;
        Proposal proposal{item.id, item.directory, item.name, item.name, std::nullopt};
        if (compileFailure) {
            // A rule that can't be read blocks every row and changes nothing.
            proposal.problem = Problem::rule(*compileFailure);
            proposals.append(proposal);
            continue;
        }
        NameParts parts = split(item.name, item.splitsExtension);
        std::optional<RenameFailure> failure;
        for (const Compiled& rule : compiled) {
            failure = apply(rule, parts, item, i, folderIndex);
            if (failure)
                break;
        }
        if (failure) {
            proposal.problem = Problem::rule(failure->message);
        } else {
            proposal.newName = parts.name();
            if (!NameFold::same(proposal.newName, item.name))
                proposal.problem = check(parts, item.name);
        }
        proposals.append(proposal);
    }
    findClashes(proposals, context);
    return proposals;
}

} // namespace Relabo
