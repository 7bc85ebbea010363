#include "Relabo/Rules/RuleEnums.h"

#include <array>
#include <utility>

namespace Relabo {
namespace {

template <typename E, std::size_t N>
using Table = std::array<std::pair<E, const char*>, N>;

constexpr Table<Placement, 4> placements{{{Placement::prefix, "prefix"},
                                          {Placement::suffix, "suffix"},
                                          {Placement::position, "position"},
                                          {Placement::replace, "replace"}}};
constexpr Table<DateSource, 3> dateSources{
    {{DateSource::created, "created"}, {DateSource::modified, "modified"}, {DateSource::captured, "captured"}}};
constexpr Table<RemoveMode, 3> removeModes{
    {{RemoveMode::first, "first"}, {RemoveMode::last, "last"}, {RemoveMode::range, "range"}}};
constexpr Table<CaseMode, 5> caseModes{{{CaseMode::lower, "lower"},
                                        {CaseMode::upper, "upper"},
                                        {CaseMode::title, "title"},
                                        {CaseMode::snake, "snake"},
                                        {CaseMode::kebab, "kebab"}}};
constexpr Table<ExtensionMode, 5> extensionModes{{{ExtensionMode::keep, "keep"},
                                                  {ExtensionMode::lower, "lower"},
                                                  {ExtensionMode::upper, "upper"},
                                                  {ExtensionMode::replace, "replace"},
                                                  {ExtensionMode::remove, "remove"}}};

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
    QList<E> values;
    for (const auto& [value, name] : tableOf<E>())
        values.append(value);
    return values;
}

template <typename E>
QString RawValues<E>::raw(E value)
{
    for (const auto& [candidate, name] : tableOf<E>()) {
        if (candidate == value)
            return QString::fromLatin1(name);
    }
    return {};
}

template <typename E>
std::optional<E> RawValues<E>::from(const QString& raw)
{
    for (const auto& [value, name] : tableOf<E>()) {
        if (raw == QLatin1String(name))
            return value;
    }
    return std::nullopt;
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
