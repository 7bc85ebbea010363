/*
 * Holds the fixed table of shortcuts and finds one by its id; the references it answers point into
 * that one static table and stay valid while the program runs.
 */
#include "Lexmond/Settings/HotKeyPreset.h"

#include "ToolKit/Keys/KeyText.h"

namespace Lexmond {

const QList<HotKeyPreset>& HotKeyPreset::all()
{
    // Modifiers are sums: 0x1900 is 6400, control 4096 + option 2048 + command 256. Settings store
    // the id, so renaming one sends a saved choice back to the first row.
    static const QList<HotKeyPreset> presets = {
        {QStringLiteral("ctrl-opt-cmd-t"), 17, 0x1900, QStringLiteral("⌃⌥⌘T")},
        {QStringLiteral("ctrl-opt-cmd-g"), 5, 0x1900, QStringLiteral("⌃⌥⌘G")},
        {QStringLiteral("shift-cmd-2"), 19, 0x300, QStringLiteral("⇧⌘2")},
        {QStringLiteral("ctrl-shift-cmd-t"), 17, 0x1300, QStringLiteral("⌃⇧⌘T")},
    };
    return presets;
}

const HotKeyPreset& HotKeyPreset::preset(const std::optional<QString>& id)
{
    const QList<HotKeyPreset>& presets = all();
    if (id) {
        for (const HotKeyPreset& candidate : presets)
            if (candidate.id == *id)
                return candidate;
    }
    return presets.first();
}

QString HotKeyPreset::displayText() const { return ToolKit::KeyText::fromGlobalGlyphs(label); }

} // namespace Lexmond
