#include "Leafrin/Jobs/FitTarget.h"

namespace Leafrin {

QList<FitTarget> FitTarget::all()
{
    return {
        {QStringLiteral("fit-1mb"), QStringLiteral("1 MB"), 1000000},
        {QStringLiteral("fit-2mb"), QStringLiteral("2 MB"), 2000000},
        {QStringLiteral("fit-5mb"), QStringLiteral("5 MB"), 5000000},
    };
}

QList<CompressPreset> FitTarget::presetOrder()
{
    return {CompressPreset::print, CompressPreset::ebook, CompressPreset::screen};
}

} // namespace Leafrin
