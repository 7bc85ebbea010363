#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace Lexmond {

// One of the fixed shortcuts that start a grab. Key codes and modifiers are
// the shortcut registry's own (command 256, shift 512, option 2048, control
// 4096); the label keeps the modifier glyphs and is shown the Linux way
// through displayText().
struct HotKeyPreset {
    QString id;
    qint64 keyCode = 0;
    qint64 modifiers = 0;
    QString label;

    // The four presets, the default first.
    static const QList<HotKeyPreset>& all();
    // The preset with that id; the first one for none or an unknown id.
    static const HotKeyPreset& preset(const std::optional<QString>& id);

    // How the desktop writes this shortcut ("Ctrl+Alt+Super+T").
    QString displayText() const;

    friend bool operator==(const HotKeyPreset&, const HotKeyPreset&) = default;
};

} // namespace Lexmond
