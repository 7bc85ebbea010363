#pragma once

namespace ToolKit {

// How a text button looks: its kind, compact or not, and whether it stretches
// to the width offered.
struct FrostButtonStyle {
    enum class Kind {
        prominent,    // the main action: accent fill
        glass,        // an ordinary action: surface fill with a border
        destructive,  // removes or discards: surface fill, danger text and border
    };

    Kind kind = Kind::glass;
    bool small = false;
    bool wide = false;

    static constexpr FrostButtonStyle frost() { return {Kind::glass, false, false}; }
    static constexpr FrostButtonStyle frostSmall() { return {Kind::glass, true, false}; }
    static constexpr FrostButtonStyle frostProminent() { return {Kind::prominent, false, false}; }
    static constexpr FrostButtonStyle frostDestructive() { return {Kind::destructive, false, false}; }

    friend bool operator==(const FrostButtonStyle&, const FrostButtonStyle&) = default;
};

} // namespace ToolKit
