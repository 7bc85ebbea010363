/*
 * One constant table records what each mark kind is called and which properties apply to it, and
 * every query is a lookup of one column in the kind's row. Callers can therefore ask about a
 * property instead of testing for particular kinds, and a new kind needs its answers filled in
 * here.
 */
#include "Inkwen/Model/MarkKind.h"

#include "Platform/Settings/RawTable.h"

using Platform::RawTable;

namespace Inkwen {
namespace {

struct KindFacts {
    MarkKind value;
    const char* raw;
    const char* label;
    // The rows fill these six flags by position, so reordering them changes the meaning of every
    // row without a build error.
    bool color, thickness, fill, textSize, straight, hides;
};

// The raw names are also how EditorTools::kind gets from a tool to its kind, so they must match
// the tool table. The highlighter counts as straight, but the pen does not; the two hiding kinds
// use no colour, thickness, fill or text size.
constexpr KindFacts kMarkKinds[] = {
    {MarkKind::arrow, "arrow", "Arrow", true, true, false, false, true, false},
    {MarkKind::line, "line", "Line", true, true, false, false, true, false},
    {MarkKind::rectangle, "rectangle", "Rectangle", true, true, true, false, false, false},
    {MarkKind::ellipse, "ellipse", "Ellipse", true, true, true, false, false, false},
    {MarkKind::highlighter, "highlighter", "Highlighter", true, true, false, false, true, false},
    {MarkKind::pen, "pen", "Pen", true, true, false, false, false, false},
    {MarkKind::text, "text", "Text", true, false, false, true, false, false},
    {MarkKind::step, "step", "Step number", true, false, false, true, false, false},
    {MarkKind::blur, "blur", "Blur", false, false, false, false, false, true},
    {MarkKind::pixelate, "pixelate", "Pixelate", false, false, false, false, false, true},
};
static_assert(RawTable::listsEveryCase(kMarkKinds));

const KindFacts& facts(MarkKind kind) { return RawTable::entry(kMarkKinds, kind); }

} // namespace

const QList<MarkKind>& MarkKinds::all()
{
    static const QList<MarkKind> kinds = RawTable::values(kMarkKinds);
    return kinds;
}

QString MarkKinds::rawValue(MarkKind kind) { return RawTable::raw(kMarkKinds, kind); }

std::optional<MarkKind> MarkKinds::fromRawValue(const QString& raw) { return RawTable::from(kMarkKinds, raw); }

QString MarkKinds::label(MarkKind kind) { return QString::fromLatin1(facts(kind).label); }
bool MarkKinds::usesColor(MarkKind kind) { return facts(kind).color; }
bool MarkKinds::usesThickness(MarkKind kind) { return facts(kind).thickness; }
bool MarkKinds::canFill(MarkKind kind) { return facts(kind).fill; }
bool MarkKinds::usesTextSize(MarkKind kind) { return facts(kind).textSize; }
bool MarkKinds::isStraight(MarkKind kind) { return facts(kind).straight; }
bool MarkKinds::hides(MarkKind kind) { return facts(kind).hides; }

} // namespace Inkwen
