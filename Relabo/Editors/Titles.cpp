#include "Relabo/Editors/Titles.h"

#include <array>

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
static_assert(std::variant_size_v<Rule::Kind> == kindWords.size());

} // namespace

QString Titles::of(Placement placement)
{
    switch (placement) {
    case Placement::prefix: return QStringLiteral("Before the name");
    case Placement::suffix: return QStringLiteral("After the name");
    case Placement::position: return QStringLiteral("At a position");
    case Placement::replace: return QStringLiteral("Instead of the name");
    }
    return {};
}

QString Titles::of(DateSource source)
{
    switch (source) {
    case DateSource::created: return QStringLiteral("Date created");
    case DateSource::modified: return QStringLiteral("Date modified");
    case DateSource::captured: return QStringLiteral("Date the photo was taken");
    }
    return {};
}

QString Titles::of(RemoveMode mode)
{
    switch (mode) {
    case RemoveMode::first: return QStringLiteral("First characters");
    case RemoveMode::last: return QStringLiteral("Last characters");
    case RemoveMode::range: return QStringLiteral("A range");
    }
    return {};
}

QString Titles::of(CaseMode mode)
{
    switch (mode) {
    case CaseMode::lower: return QStringLiteral("lowercase");
    case CaseMode::upper: return QStringLiteral("UPPERCASE");
    case CaseMode::title: return QStringLiteral("Title Case");
    case CaseMode::snake: return QStringLiteral("snake_case");
    case CaseMode::kebab: return QStringLiteral("kebab-case");
    }
    return {};
}

QString Titles::of(ExtensionMode mode)
{
    switch (mode) {
    case ExtensionMode::keep: return QStringLiteral("Keep as it is");
    case ExtensionMode::lower: return QStringLiteral("Make lowercase");
    case ExtensionMode::upper: return QStringLiteral("Make UPPERCASE");
    case ExtensionMode::replace: return QStringLiteral("Replace with…");
    case ExtensionMode::remove: return QStringLiteral("Remove");
    }
    return {};
}

QString Titles::title(const Rule::Kind& kind) { return QString::fromLatin1(kindWords[kind.index()].title); }
QString Titles::symbol(const Rule::Kind& kind) { return QString::fromLatin1(kindWords[kind.index()].symbol); }

} // namespace Relabo
