#include "ToolKit/Design/Frost/FrostTone.h"

namespace ToolKit {

Frost::Token toneToken(FrostTone tone)
{
    switch (tone) {
    case FrostTone::plain:
        return Frost::Token::secondary;
    case FrostTone::info:
        return Frost::Token::text;
    case FrostTone::success:
        return Frost::Token::success;
    case FrostTone::warning:
        return Frost::Token::warning;
    case FrostTone::danger:
        return Frost::Token::danger;
    }
    return Frost::Token::secondary;
}

QColor toneColor(FrostTone tone)
{
    return Frost::resolve(toneToken(tone));
}

} // namespace ToolKit
