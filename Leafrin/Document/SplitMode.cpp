#include "Leafrin/Document/SplitMode.h"

#include "Platform/Settings/RawTable.h"

using Platform::RawTable;

namespace Leafrin {
namespace {

constexpr RawTable::Entry<SplitMode> kSplitModes[] = {
    {SplitMode::oneFile, "oneFile"}, {SplitMode::perRange, "perRange"}, {SplitMode::perPage, "perPage"}};
static_assert(RawTable::listsEveryCase(kSplitModes));

} // namespace

QList<SplitMode> SplitModes::all() { return RawTable::values(kSplitModes); }

QString SplitModes::raw(SplitMode mode) { return RawTable::raw(kSplitModes, mode); }

std::optional<SplitMode> SplitModes::from(const QString& raw) { return RawTable::from(kSplitModes, raw); }

} // namespace Leafrin
