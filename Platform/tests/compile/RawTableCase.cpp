// A table that does not list its enumeration's cases once each must stop
// the build. Built only by the Platform.raw_table.* tests, one table each.
#include "Platform/Settings/RawTable.h"

using Platform::RawTable;

namespace {

enum class Shade { pale, middle, deep };

#if defined(KESP_TABLE_MISSES_A_CASE)
constexpr RawTable::Entry<Shade> kShades[] = {{Shade::pale, "pale"}, {Shade::deep, "deep"}};
#elif defined(KESP_TABLE_LISTS_A_CASE_TWICE)
constexpr RawTable::Entry<Shade> kShades[] = {
    {Shade::pale, "pale"}, {Shade::middle, "middle"}, {Shade::deep, "deep"}, {Shade::pale, "light"}};
#elif defined(KESP_TABLE_LISTS_AN_UNNAMED_VALUE)
constexpr RawTable::Entry<Shade> kShades[] = {
    {Shade::pale, "pale"}, {Shade::middle, "middle"}, {Shade::deep, "deep"}, {static_cast<Shade>(3), "deeper"}};
#else
constexpr RawTable::Entry<Shade> kShades[] = {{Shade::deep, "deep"}, {Shade::pale, "pale"}, {Shade::middle, "middle"}};
#endif
static_assert(RawTable::listsEveryCase(kShades));

} // namespace

int rawTableCaseWords() { return RawTable::raw(kShades, Shade::pale).size(); }
