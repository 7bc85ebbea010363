#pragma once

#include "ToolKit/Design/Frost/Frost.h"

namespace ToolKit {

// The colour family of a message, a badge, a progress bar or a row's detail.
enum class FrostTone { plain, info, success, warning, danger };

// The token a tone draws with: plain the secondary text, info the ordinary
// text (not the accent), the others their own colours.
Frost::Token toneToken(FrostTone tone);
// The tone's colour in the current theme.
QColor toneColor(FrostTone tone);

} // namespace ToolKit
