#include "Leafrin/Compress/CompressPreset.h"

#include "Platform/Settings/RawTable.h"

using Platform::RawTable;

namespace Leafrin {
namespace {

struct PresetFacts {
    CompressPreset value;
    const char* raw;
    double quality;
    int largestSide;
    const char* filterSuffix;
};

constexpr PresetFacts kCompressPresets[] = {
    {CompressPreset::screen, "screen", 0.35, 1100, "Screen"},
    {CompressPreset::ebook, "ebook", 0.55, 1750, "Ebook"},
    {CompressPreset::print, "print", 0.75, 3000, "Print"},
};
static_assert(RawTable::listsEveryCase(kCompressPresets));

} // namespace

QList<CompressPreset> CompressPresets::all() { return RawTable::values(kCompressPresets); }

QString CompressPresets::raw(CompressPreset preset) { return RawTable::raw(kCompressPresets, preset); }

std::optional<CompressPreset> CompressPresets::from(const QString& raw)
{
    return RawTable::from(kCompressPresets, raw);
}

double CompressPresets::quality(CompressPreset preset) { return RawTable::entry(kCompressPresets, preset).quality; }

int CompressPresets::largestSide(CompressPreset preset)
{
    return RawTable::entry(kCompressPresets, preset).largestSide;
}

int CompressPresets::smallestSide(CompressPreset) { return 64; }

QString CompressPresets::filterSuffix(CompressPreset preset)
{
    return QString::fromUtf8(RawTable::entry(kCompressPresets, preset).filterSuffix);
}

} // namespace Leafrin
