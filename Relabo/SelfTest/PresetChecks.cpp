/*
 * Checks that presets last from one run to the next. It first looks at a folder with nothing
 * stored, where the model should offer the starters, then saves one preset holding many kinds of
 * rule and loads it through a second store. The order matters: the model and the first load must
 * come before the save, because both are meant to find no file.
 */
#include "Relabo/Model/AppModel.h"
#include "Relabo/Presets/PresetStore.h"
#include "Relabo/SelfTest/Checks.h"
#include "Relabo/SelfTest/Describe.h"
#include "Relabo/SelfTest/Groups.h"
#include "Relabo/SelfTest/Kit.h"

namespace Relabo::SelfTest {
namespace {

QStringList presetNames(const QList<Preset>& presets)
{
    QStringList result;
    for (const Preset& preset : presets)
        result.append(preset.name);
    return result;
}

// One rule of every kind, each away from its defaults; the sixth switched off.
Preset everything()
{
    TemplateRule pattern;
    pattern.pattern = QStringLiteral("{parent}-{n}");
    pattern.start = 2;
    pattern.step = 2;
    pattern.padding = 2;
    pattern.perFolder = true;
    pattern.dateSource = DateSource::modified;
    pattern.dateFormat = QStringLiteral("yyyy");
    pattern.fallback = false;
    QList<Rule> rules{
        Rule::make(ReplaceRule{"a", "b", true, true, true}),
        Rule::make(AddRule{"x", Placement::position, 3}),
        Rule::make(RemoveRule{RemoveMode::range, 2, 4}),
        Rule::make(NumberRule{7, 3, 5, Placement::prefix, 0, " ", true}),
        Rule::make(DateRule{DateSource::captured, "yyyyMMdd", Placement::suffix, 0, "-", false}),
        Rule::make(CaseRule{CaseMode::kebab}),
        Rule::make(ExtensionRule{ExtensionMode::replace, "png"}),
        Rule::make(pattern),
    };
    // Counted from 0, this is the case rule. A rule put in before it would shift the switch to
    // another one.
    rules[5].enabled = false;
    return Preset{QUuid::createUuid(), QStringLiteral("Everything"), rules};
}

} // namespace

void presetChecks(Checks& checks, const QString& folder)
{
    const QString file = path(folder, QStringLiteral("presets.json"));
    PresetStore first(file);
    // Nothing is stored yet, so the window's model offers the starters.
    const AppModel firstLaunch(nullptr, folder);
    // If the store does find a list, the placeholder text takes the place of the names, so the
    // check fails and its details say why.
    checks.expect(QStringLiteral("presets: a first launch offers the starter presets"),
                  first.load() ? QStringList{QStringLiteral("(a stored list)")} : presetNames(firstLaunch.presets()),
                  presetNames(PresetStore::starters()));

    const QList<Preset> saved{everything()};
    first.save(saved);
    // A second store on the same path has to get the presets from the file, not from anything the
    // first one holds.
    PresetStore again(file);
    // A load that finds nothing turns into an empty list, which can't equal the saved one.
    checks.expect(QStringLiteral("presets: every rule type survives saving and loading"),
                  again.load().value_or(QList<Preset>()), saved);
}

} // namespace Relabo::SelfTest
