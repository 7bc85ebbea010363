#include "Relabo/Rules/RuleEnums.h"

#include "Platform/Settings/RawTable.h"

#include <type_traits>

using Platform::RawTable;

namespace Relabo {
namespace {

constexpr RawTable::Entry<Placement> placements[] = {{Placement::prefix, "prefix"},
                                                     {Placement::suffix, "suffix"},
                                                     {Placement::position, "position"},
                                                     {Placement::replace, "replace"}};
static_assert(RawTable::listsEveryCase(placements));
constexpr RawTable::Entry<DateSource> dateSources[] = {
    {DateSource::created, "created"}, {DateSource::modified, "modified"}, {DateSource::captured, "captured"}};
static_assert(RawTable::listsEveryCase(dateSources));
constexpr RawTable::Entry<RemoveMode> removeModes[] = {
    {RemoveMode::first, "first"}, {RemoveMode::last, "last"}, {RemoveMode::range, "range"}};
static_assert(RawTable::listsEveryCase(removeModes));
constexpr RawTable::Entry<CaseMode> caseModes[] = {{CaseMode::lower, "lower"},
                                                   {CaseMode::upper, "upper"},
                                                   {CaseMode::title, "title"},
                                                   {CaseMode::snake, "snake"},
                                                   {CaseMode::kebab, "kebab"}};
static_assert(RawTable::listsEveryCase(caseModes));
constexpr RawTable::Entry<ExtensionMode> extensionModes[] = {{ExtensionMode::keep, "keep"},
                                                             {ExtensionMode::lower, "lower"},
                                                             {ExtensionMode::upper, "upper"},
                                                             {ExtensionMode::replace, "replace"},
                                                             {ExtensionMode::remove, "remove"}};
static_assert(RawTable::listsEveryCase(extensionModes));

template <typename E>
constexpr const auto& tableOf()
{
    if constexpr (std::is_same_v<E, Placement>)
        return placements;
    else if constexpr (std::is_same_v<E, DateSource>)
        return dateSources;
    else if constexpr (std::is_same_v<E, RemoveMode>)
        return removeModes;
    else if constexpr (std::is_same_v<E, CaseMode>)
        return caseModes;
    else
        return extensionModes;
}

} // namespace

template <typename E>
QList<E> RawValues<E>::all()
{
    return RawTable::values(tableOf<E>());
}

template <typename E>
QString RawValues<E>::raw(E value)
{
    return RawTable::raw(tableOf<E>(), value);
}

template <typename E>
std::optional<E> RawValues<E>::from(const QString& raw)
{
    return RawTable::from(tableOf<E>(), raw);
}

template struct RawValues<Placement>;
template struct RawValues<DateSource>;
template struct RawValues<RemoveMode>;
template struct RawValues<CaseMode>;
template struct RawValues<ExtensionMode>;

QString phrase(Placement placement, qint64 index)
{
    switch (placement) {
    case Placement::prefix:
        return QStringLiteral("before the name");
    case Placement::suffix:
        return QStringLiteral("after the name");
    case Placement::position:
        return QStringLiteral("after character ") + QString::number(index);
    case Placement::replace:
        return QStringLiteral("instead of the name");
    }
    return {};
}

} // namespace Relabo
