/*
 * Maps each text size to its raw name and two measures through one constant table: the font size
 * for texts and the disc radius for numbered steps. One size setting thus serves both kinds of
 * mark.
 */
#include "Inkwen/Model/TextSize.h"

#include "Platform/Settings/RawTable.h"

using Platform::RawTable;

namespace Inkwen {
namespace {

struct TextSizeFacts {
    TextSize value;
    const char* raw;
    double fontSize;
    double stepRadius;
};

// MarkStyle writes the raw names to JSON, so a renamed one would no longer be recognised in styles
// stored earlier.
constexpr TextSizeFacts kTextSizes[] = {
    {TextSize::small, "small", 14, 11},
    {TextSize::medium, "medium", 20, 15},
    {TextSize::large, "large", 30, 21},
};
static_assert(RawTable::listsEveryCase(kTextSizes));

} // namespace

const QList<TextSize>& TextSizes::all()
{
    static const QList<TextSize> list = RawTable::values(kTextSizes);
    return list;
}

QString TextSizes::rawValue(TextSize size) { return RawTable::raw(kTextSizes, size); }

std::optional<TextSize> TextSizes::fromRawValue(const QString& raw) { return RawTable::from(kTextSizes, raw); }

double TextSizes::fontSize(TextSize size) { return RawTable::entry(kTextSizes, size).fontSize; }

double TextSizes::stepRadius(TextSize size) { return RawTable::entry(kTextSizes, size).stepRadius; }

} // namespace Inkwen
