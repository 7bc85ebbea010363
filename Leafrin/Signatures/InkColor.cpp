/*
 * Ties each ink to its stored name through one table used for listing, writing and reading, and
 * gives it a drawing colour.
 */
#include "Leafrin/Signatures/InkColor.h"

#include "Platform/Settings/RawTable.h"

using Platform::RawTable;

namespace Leafrin {
namespace {

constexpr RawTable::Entry<InkColor> kInkColors[] = {{InkColor::black, "black"}, {InkColor::blue, "blue"}};
static_assert(RawTable::listsEveryCase(kInkColors));

} // namespace

QList<InkColor> InkColors::all() { return RawTable::values(kInkColors); }

QString InkColors::raw(InkColor ink) { return RawTable::raw(kInkColors, ink); }

std::optional<InkColor> InkColors::from(const QString& raw) { return RawTable::from(kInkColors, raw); }

QColor InkColors::color(InkColor ink)
{
    // Whatever isn't blue gets the near-black, so a new ink needs a branch here.
    return ink == InkColor::blue ? QColor::fromRgbF(0.07f, 0.18f, 0.58f) : QColor::fromRgbF(0.07f, 0.07f, 0.10f);
}

} // namespace Leafrin
