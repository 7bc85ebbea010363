/*
 * Keeps the stored name, menu label and ratio of each canvas shape in one table, which the
 * functions below look up by choice or by stored name.
 */
#include "Kadrel/Settings/AspectChoice.h"

#include "Platform/Settings/RawTable.h"

using Platform::RawTable;

namespace Kadrel {
namespace {

struct AspectFacts {
    AspectChoice value;
    const char* raw;
    const char* label;
    std::optional<double> ratio;
};

// The raw names are what gets stored, so renaming one makes older settings fall back to the
// default shape. Labels can change freely.
constexpr AspectFacts kAspectChoices[] = {
    {AspectChoice::automatic, "auto", "Auto (fits the screenshot)", std::nullopt},
    {AspectChoice::wide, "wide", "16:9", 16.0 / 9.0},
    {AspectChoice::classic, "classic", "4:3", 4.0 / 3.0},
    {AspectChoice::square, "square", "1:1", 1.0},
    {AspectChoice::portrait, "portrait", "4:5", 0.8},
    {AspectChoice::twitter, "twitter", "Twitter 16:9", 16.0 / 9.0},
    {AspectChoice::linkedin, "linkedin", "LinkedIn 1.91:1", 1.91},
};
// Stops the build when the table does not pass, so a new shape needs its row above.
static_assert(RawTable::listsEveryCase(kAspectChoices));

} // namespace

const QList<AspectChoice>& AspectChoices::all()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QList<AspectChoice> choices = RawTable::values(kAspectChoices);
    return choices;
}

QString AspectChoices::raw(AspectChoice choice) { return RawTable::raw(kAspectChoices, choice); }

std::optional<AspectChoice> AspectChoices::fromRaw(const QString& raw) { return RawTable::from(kAspectChoices, raw); }

QString AspectChoices::label(AspectChoice choice)
{
    return QString::fromUtf8(RawTable::entry(kAspectChoices, choice).label);
}

// Two choices can share a ratio, as wide and twitter do with 16:9, so a ratio does not identify a
// choice.
std::optional<double> AspectChoices::ratio(AspectChoice choice)
{
    return RawTable::entry(kAspectChoices, choice).ratio;
}

} // namespace Kadrel
