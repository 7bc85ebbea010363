#pragma once

#include "ToolKit/Design/Frost/Frost.h"

namespace ToolKit {

// What a theme root hands down to the views inside it: the tint (the accent
// unless a root says otherwise) and whether surfaces draw flat, without the
// see-through look (pictures of windows set it).
struct FrostContext {
    Frost::Token tint = Frost::Token::accent;
    bool flat = false;

    // The context of views that are rendered into picture files.
    static FrostContext snapshot() { return {Frost::Token::accent, true}; }

    friend bool operator==(const FrostContext&, const FrostContext&) = default;
};

} // namespace ToolKit
