/*
 * Holds the words and symbols shown for rule kinds and settings in constant tables, and looks them
 * up. Kinds are found by their index in the variant, settings by the value stored beside each
 * title. The of() overloads choose the table by the type of the argument. Static assertions test
 * the tables at compile time, so a table that fails its test stops the build.
 */
#include "Relabo/Editors/Titles.h"

#include "Platform/Settings/RawTable.h"

#include <array>

using Platform::RawTable;

namespace Relabo {
namespace {

struct KindWords {
    const char* title;
    const char* symbol;
};

// In the order of the kinds.
constexpr std::array<KindWords, 8> kindWords{{
    {"Replace Text", "arrow.left.arrow.right"},
    {"Add Text", "plus"},
    {"Remove Characters", "scissors"},
    {"Numbering", "number"},
    {"Date", "calendar"},
    {"Change Case", "textformat"},
    {"Extension", "doc"},
    {"New Name Template", "curlybraces"},
}};
// Compares the sizes only; two entries in the wrong order would still compile, so a new kind's
// words must go at the kind's own index.
static_assert(std::variant_size_v<Rule::Kind> == kindWords.size());

// A setting's case and the words the editors show for it.
template <typename Choice>
struct Titled {
    Choice value;
    const char* title;
};

constexpr Titled<Placement> kPlacements[] = {
    {Placement::prefix, "Before the name"},
    {Placement::suffix, "After the name"},
    {Placement::position, "At a position"},
    {Placement::replace, "Instead of the name"},
};
static_assert(RawTable::listsEveryCase(kPlacements));

constexpr Titled<DateSource> kDateSources[] = {
    {DateSource::created, "Date created"},
    {DateSource::modified, "Date modified"},
    {DateSource::captured, "Date the photo was taken"},
};
static_assert(RawTable::listsEveryCase(kDateSources));

constexpr Titled<RemoveMode> kRemoveModes[] = {
    {RemoveMode::first, "First characters"},
    {RemoveMode::last, "Last characters"},
    {RemoveMode::range, "A range"},
};
static_assert(RawTable::listsEveryCase(kRemoveModes));

constexpr Titled<CaseMode> kCaseModes[] = {
    {CaseMode::lower, "lowercase"}, {CaseMode::upper, "UPPERCASE"}, {CaseMode::title, "Title Case"},
    {CaseMode::snake, "snake_case"}, {CaseMode::kebab, "kebab-case"},
};
static_assert(RawTable::listsEveryCase(kCaseModes));

constexpr Titled<ExtensionMode> kExtensionModes[] = {
    {ExtensionMode::keep, "Keep as it is"},
    {ExtensionMode::lower, "Make lowercase"},
    {ExtensionMode::upper, "Make UPPERCASE"},
    {ExtensionMode::replace, "Replace with…"},
    {ExtensionMode::remove, "Remove"},
};
static_assert(RawTable::listsEveryCase(kExtensionModes));

// Row is a template parameter here, an entry type such as Titled<CaseMode>, not the widget class.
// The decltype makes the value's type follow from the table.
template <typename Row, std::size_t N>
QString titleIn(const Row (&table)[N], decltype(Row::value) value)
{
    // UTF-8 matters for "Replace with…": its ellipsis takes three bytes, which fromLatin1() would
    // turn into three wrong characters.
    return QString::fromUtf8(RawTable::entry(table, value).title);
}

} // namespace

QString Titles::of(Placement placement) { return titleIn(kPlacements, placement); }
QString Titles::of(DateSource source) { return titleIn(kDateSources, source); }
QString Titles::of(RemoveMode mode) { return titleIn(kRemoveModes, mode); }
QString Titles::of(CaseMode mode) { return titleIn(kCaseModes, mode); }
QString Titles::of(ExtensionMode mode) { return titleIn(kExtensionModes, mode); }

// Index 3, for example, gives "Numbering" here and "number" as the symbol. These words are plain
// ASCII, so fromLatin1() reads them unchanged.
QString Titles::title(const Rule::Kind& kind) { return QString::fromLatin1(kindWords[kind.index()].title); }
QString Titles::symbol(const Rule::Kind& kind) { return QString::fromLatin1(kindWords[kind.index()].symbol); }

} // namespace Relabo
