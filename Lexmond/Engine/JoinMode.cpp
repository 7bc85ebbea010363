#include "Lexmond/Engine/JoinMode.h"

#include "Platform/Settings/RawTable.h"

using Platform::RawTable;

namespace Lexmond {
namespace {

constexpr RawTable::Entry<JoinMode> kJoinModes[] = {
    {JoinMode::lines, "lines"}, {JoinMode::smart, "smart"}, {JoinMode::paragraph, "paragraph"}};
static_assert(RawTable::listsEveryCase(kJoinModes));

} // namespace

QList<JoinMode> JoinModes::all() { return RawTable::values(kJoinModes); }

QString JoinModes::raw(JoinMode mode) { return RawTable::raw(kJoinModes, mode); }

std::optional<JoinMode> JoinModes::from(const QString& raw) { return RawTable::from(kJoinModes, raw); }

} // namespace Lexmond
