#include "Leafrin/Bench/Tool.h"

#include "Platform/Settings/RawTable.h"

using Platform::RawTable;

namespace Leafrin {
namespace {

constexpr RawTable::Entry<Tool> kTools[] = {
    {Tool::merge, "merge"}, {Tool::split, "split"}, {Tool::organise, "organise"},
    {Tool::compress, "compress"}, {Tool::sign, "sign"},
};
static_assert(RawTable::listsEveryCase(kTools));

} // namespace

QList<Tool> Tools::all() { return RawTable::values(kTools); }

QString Tools::raw(Tool tool) { return RawTable::raw(kTools, tool); }

std::optional<Tool> Tools::from(const QString& raw) { return RawTable::from(kTools, raw); }

} // namespace Leafrin
