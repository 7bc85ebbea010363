#include "Leafrin/Compress/CompressPreset.h"

namespace Leafrin {

QList<CompressPreset> CompressPresets::all()
{
    return {CompressPreset::screen, CompressPreset::ebook, CompressPreset::print};
}

QString CompressPresets::raw(CompressPreset preset)
{
    switch (preset) {
    case CompressPreset::screen: return QStringLiteral("screen");
    case CompressPreset::ebook: return QStringLiteral("ebook");
    case CompressPreset::print: return QStringLiteral("print");
    }
    return {};
}

std::optional<CompressPreset> CompressPresets::from(const QString& raw)
{
    for (CompressPreset preset : all()) {
        if (CompressPresets::raw(preset) == raw)
            return preset;
    }
    return std::nullopt;
}

double CompressPresets::quality(CompressPreset preset)
{
    switch (preset) {
    case CompressPreset::screen: return 0.35;
    case CompressPreset::ebook: return 0.55;
    case CompressPreset::print: return 0.75;
    }
    return 0.55;
}

int CompressPresets::largestSide(CompressPreset preset)
{
    switch (preset) {
    case CompressPreset::screen: return 1100;
    case CompressPreset::ebook: return 1750;
    case CompressPreset::print: return 3000;
    }
    return 1750;
}

int CompressPresets::smallestSide(CompressPreset) { return 64; }

QString CompressPresets::filterSuffix(CompressPreset preset)
{
    switch (preset) {
    case CompressPreset::screen: return QStringLiteral("Screen");
    case CompressPreset::ebook: return QStringLiteral("Ebook");
    case CompressPreset::print: return QStringLiteral("Print");
    }
    return {};
}

} // namespace Leafrin
