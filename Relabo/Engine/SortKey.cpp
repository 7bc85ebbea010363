#include "Relabo/Engine/SortKey.h"

#include "Platform/Settings/RawTable.h"

using Platform::RawTable;

namespace Relabo {
namespace {

constexpr RawTable::Entry<SortKey> kSortKeys[] = {
    {SortKey::name, "name"}, {SortKey::created, "created"}, {SortKey::modified, "modified"},
    {SortKey::size, "size"}, {SortKey::manual, "manual"},
};
static_assert(RawTable::listsEveryCase(kSortKeys));

} // namespace

QList<SortKey> SortKeys::all() { return RawTable::values(kSortKeys); }

QString SortKeys::raw(SortKey key) { return RawTable::raw(kSortKeys, key); }

std::optional<SortKey> SortKeys::from(const QString& raw) { return RawTable::from(kSortKeys, raw); }

} // namespace Relabo
