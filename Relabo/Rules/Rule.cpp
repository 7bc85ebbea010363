#include "Relabo/Rules/Rule.h"

#include "Relabo/Engine/RenameEngine.h"

#include <limits>

namespace Relabo {
namespace {

const QString ellipsis = QStringLiteral("\u2026");

// Between typographic quotation marks.
QString quoted(const QString& text) { return QStringLiteral("\u201C") + text + QStringLiteral("\u201D"); }

// The three counters a numbering rule starts with; sums that leave 64 bits stop at its ends.
QString sampleCounters(const NumberRule& rule)
{
    QStringList samples;
    qint64 counter = rule.start;
    for (int i = 0; i < 3; ++i) {
        samples.append(RenameEngine::number(counter, rule.padding));
        qint64 next = 0;
        if (__builtin_add_overflow(counter, rule.step, &next))
            next = rule.step < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
        counter = next;
    }
    return samples.join(QStringLiteral(", "));
}

struct Summary {
    QString operator()(const ReplaceRule& rule) const
    {
        if (rule.find.isEmpty())
            return QStringLiteral("Nothing to find yet");
        const QString found = rule.regex ? QLatin1Char('/') + rule.find + QLatin1Char('/') : quoted(rule.find);
        if (rule.with.isEmpty())
            return QStringLiteral("Remove ") + found;
        return found + QStringLiteral(" becomes ") + quoted(rule.with);
    }
    QString operator()(const AddRule& rule) const
    {
        if (rule.text.isEmpty())
            return QStringLiteral("No text yet");
        return quoted(rule.text) + QLatin1Char(' ') + phrase(rule.placement, rule.index);
    }
    QString operator()(const RemoveRule& rule) const
    {
        const QString characters = rule.count == 1 ? QStringLiteral("1 character")
                                                   : QString::number(rule.count) + QStringLiteral(" characters");
        switch (rule.mode) {
        case RemoveMode::first:
            return QStringLiteral("The first ") + characters;
        case RemoveMode::last:
            return QStringLiteral("The last ") + characters;
        case RemoveMode::range:
            return characters + QStringLiteral(" from position ") + QString::number(rule.from);
        }
        return characters;
    }
    QString operator()(const NumberRule& rule) const
    {
        return sampleCounters(rule) + ellipsis + QLatin1Char(' ') + phrase(rule.placement, rule.index);
    }
    QString operator()(const DateRule& rule) const
    {
        QString source;
        switch (rule.source) {
        case DateSource::created:
            source = QStringLiteral("Date created");
            break;
        case DateSource::modified:
            source = QStringLiteral("Date modified");
            break;
        case DateSource::captured:
            source = QStringLiteral("Date the photo was taken");
            break;
        }
        return source + QStringLiteral(" as ") + (rule.format.isEmpty() ? ellipsis : rule.format) +
               QStringLiteral(", ") + phrase(rule.placement, rule.index);
    }
    QString operator()(const CaseRule& rule) const
    {
        switch (rule.mode) {
        case CaseMode::lower:
            return QStringLiteral("lowercase");
        case CaseMode::upper:
            return QStringLiteral("UPPERCASE");
        case CaseMode::title:
            return QStringLiteral("Title Case");
        case CaseMode::snake:
            return QStringLiteral("snake_case");
        case CaseMode::kebab:
            return QStringLiteral("kebab-case");
        }
        return {};
    }
    QString operator()(const ExtensionRule& rule) const
    {
        switch (rule.mode) {
        case ExtensionMode::keep:
            return QStringLiteral("Keep as it is");
        case ExtensionMode::lower:
            return QStringLiteral("Make lowercase");
        case ExtensionMode::upper:
            return QStringLiteral("Make UPPERCASE");
        case ExtensionMode::remove:
            return QStringLiteral("Remove");
        case ExtensionMode::replace: {
            const QString cleaned = RenameEngine::cleanExtension(rule.replacement);
            if (cleaned.isEmpty())
                return QStringLiteral("No new extension yet");
            return QStringLiteral("Change to .") + cleaned;
        }
        }
        return {};
    }
    QString operator()(const TemplateRule& rule) const
    {
        return rule.pattern.isEmpty() ? QStringLiteral("No template yet") : rule.pattern;
    }
};

// The typed texts a summary shows, as it shows them.
struct Typed {
    QStringList operator()(const ReplaceRule& rule) const
    {
        if (rule.find.isEmpty())
            return {};
        QStringList typed{rule.regex ? QLatin1Char('/') + rule.find + QLatin1Char('/') : quoted(rule.find)};
        if (!rule.with.isEmpty())
            typed << quoted(rule.with);
        return typed;
    }
    QStringList operator()(const AddRule& rule) const
    {
        return rule.text.isEmpty() ? QStringList() : QStringList{quoted(rule.text)};
    }
    QStringList operator()(const DateRule& rule) const
    {
        return rule.format.isEmpty() ? QStringList() : QStringList{rule.format};
    }
    QStringList operator()(const TemplateRule& rule) const
    {
        return rule.pattern.isEmpty() ? QStringList() : QStringList{rule.pattern};
    }
    template <typename Other> QStringList operator()(const Other&) const { return {}; }
};

} // namespace

Rule Rule::make(Kind kind) { return Rule{QUuid::createUuid(), true, std::move(kind)}; }

QList<Rule::Kind> Rule::defaults()
{
    return {ReplaceRule{}, AddRule{}, RemoveRule{}, NumberRule{}, DateRule{}, CaseRule{}, ExtensionRule{},
            TemplateRule{}};
}

QStringList Rule::caseNames()
{
    return {QStringLiteral("replace"), QStringLiteral("add"),        QStringLiteral("remove"),
            QStringLiteral("number"),  QStringLiteral("date"),       QStringLiteral("changeCase"),
            QStringLiteral("fileExtension"), QStringLiteral("template")};
}

QStringList Rule::typedTexts(const Kind& kind) { return std::visit(Typed{}, kind); }

QString Rule::caseName(const Kind& kind) { return caseNames().at(qsizetype(kind.index())); }

QString Rule::summary(const Kind& kind) { return std::visit(Summary{}, kind); }

} // namespace Relabo
