/*
 * Links each background kind to the name used for it in the settings JSON, through one table that
 * serves both directions.
 */
#include "Kadrel/Settings/BackgroundKind.h"

#include "Platform/Settings/RawTable.h"

using Platform::RawTable;

namespace Kadrel {
namespace {

// Changing a name here makes settings saved under the old one load with the default kind.
constexpr RawTable::Entry<BackgroundKind> kBackgroundKinds[] = {
    {BackgroundKind::gradient, "gradient"},
    {BackgroundKind::solid, "solid"},
    {BackgroundKind::blur, "blur"},
    {BackgroundKind::none, "none"},
};
static_assert(RawTable::listsEveryCase(kBackgroundKinds));

} // namespace

const QList<BackgroundKind>& BackgroundKinds::all()
{
    // Filled once, on first use; later calls return the same list.
    static const QList<BackgroundKind> kinds = RawTable::values(kBackgroundKinds);
    return kinds;
}

QString BackgroundKinds::raw(BackgroundKind kind) { return RawTable::raw(kBackgroundKinds, kind); }

std::optional<BackgroundKind> BackgroundKinds::fromRaw(const QString& raw)
{
    return RawTable::from(kBackgroundKinds, raw);
}

} // namespace Kadrel
