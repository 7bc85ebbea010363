#include "Lexmond/Engine/GrabText.h"

#include "Lexmond/Engine/LineJoining.h"
#include "Lexmond/Engine/Recognizer.h"

namespace Lexmond {

GrabText GrabText::read(const QImage& picture, JoinMode mode, bool columns)
{
    GrabText result;
    const auto found = Recognizer::read(picture, true);
    const QList<TextFragment> fragments = found ? found->fragments : QList<TextFragment>();
    result.text = assemble(fragments, mode, columns);
    result.lineCount = Lexmond::lineCount(fragments, columns);
    if (found)
        result.codes = found->codes;
    return result;
}

} // namespace Lexmond
