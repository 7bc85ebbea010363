/*
 * Maps each thickness to its raw name and to two widths through one constant table;
 * Mark::lineWidth chooses the column by kind and scales it to pixels.
 */
#include "Inkwen/Model/Thickness.h"

#include "Platform/Settings/RawTable.h"

using Platform::RawTable;

namespace Inkwen {
namespace {

struct ThicknessFacts {
    Thickness value;
    const char* raw;
    double lineWidth;
    double highlighterWidth;
};

// The highlighter has far wider strokes at the same setting: medium gives 4 points for a line but
// 18 for a highlighter, or 8 and 36 pixels at a unit of 2.
constexpr ThicknessFacts kThicknesses[] = {
    {Thickness::thin, "thin", 2, 12},
    {Thickness::medium, "medium", 4, 18},
    {Thickness::thick, "thick", 7, 28},
};
static_assert(RawTable::listsEveryCase(kThicknesses));

} // namespace

const QList<Thickness>& Thicknesses::all()
{
    static const QList<Thickness> list = RawTable::values(kThicknesses);
    return list;
}

QString Thicknesses::rawValue(Thickness thickness) { return RawTable::raw(kThicknesses, thickness); }

std::optional<Thickness> Thicknesses::fromRawValue(const QString& raw) { return RawTable::from(kThicknesses, raw); }

double Thicknesses::lineWidth(Thickness thickness) { return RawTable::entry(kThicknesses, thickness).lineWidth; }

double Thicknesses::highlighterWidth(Thickness thickness)
{
    return RawTable::entry(kThicknesses, thickness).highlighterWidth;
}

} // namespace Inkwen
