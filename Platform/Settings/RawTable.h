#pragma once

#include <QAnyStringView>
#include <QList>
#include <QString>

#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

namespace Platform {

// Lookups in a table that lists the cases of an enumeration with the word
// each one is stored as ("raw value"). A table is a plain array of entries,
// in the order the cases are offered; an entry is any struct with a `value`
// and a `raw` member, so a table can carry more facts per case (a label, a
// size) beside them:
//
//     constexpr RawTable::Entry<JoinMode> kJoinModes[] = {{JoinMode::lines, "lines"}, ...};
//     RawTable::raw(kJoinModes, JoinMode::lines)    // "lines"
//     RawTable::from(kJoinModes, QStringLiteral("smart"))  // JoinMode::smart
//
// Raw words are UTF-8 and compared exactly, case and spacing as written.
// A table lists every case once, and says so beside itself, so a case added
// to the enumeration and not to the table stops the build:
//
//     static_assert(RawTable::listsEveryCase(kJoinModes));
//
// (The enumerations are numbered from 0 up by the compiler; a value no
// table lists can then come only from a cast gone wrong, and reads as the
// first entry.)
struct RawTable {
    template <typename Enum>
    struct Entry {
        Enum value;
        const char* raw;
    };

    // Whether the table holds each case of its enumeration exactly once and
    // nothing else: its values are 0 to N-1, each once, each a named case,
    // and the enumeration names no value from N on.
    template <typename Row, std::size_t N>
    static constexpr bool listsEveryCase(const Row (&table)[N])
    {
        using Enum = std::remove_cv_t<decltype(Row::value)>;
        static_assert(std::is_enum_v<Enum>);
        bool seen[N] = {};
        for (const Row& row : table) {
            const auto number = static_cast<std::underlying_type_t<Enum>>(row.value);
            if (number < 0 || std::size_t(number) >= N || seen[std::size_t(number)])
                return false;
            seen[std::size_t(number)] = true;
        }
        return namesEach<Enum>(std::make_index_sequence<N>()) && !namesAny<Enum, N>(std::make_index_sequence<16>());
    }

    // The cases in the table's order.
    template <typename Row, std::size_t N>
    static QList<decltype(Row::value)> values(const Row (&table)[N])
    {
        QList<decltype(Row::value)> list;
        list.reserve(qsizetype(N));
        for (const Row& row : table)
            list.append(row.value);
        return list;
    }

    // The entry of `value`.
    template <typename Row, std::size_t N>
    static const Row& entry(const Row (&table)[N], decltype(Row::value) value)
    {
        for (const Row& row : table) {
            if (row.value == value)
                return row;
        }
        return table[0];
    }

    template <typename Row, std::size_t N>
    static QString raw(const Row (&table)[N], decltype(Row::value) value)
    {
        return QString::fromUtf8(entry(table, value).raw);
    }

    // The case stored as exactly `raw`; none for any other text.
    template <typename Row, std::size_t N>
    static std::optional<decltype(Row::value)> from(const Row (&table)[N], QStringView raw)
    {
        for (const Row& row : table) {
            if (QAnyStringView::equal(raw, QUtf8StringView(row.raw)))
                return row.value;
        }
        return std::nullopt;
    }

private:
    // Whether V is one of its enumeration's named cases. The compiler spells
    // a template argument that names a case by its name ("Shade::deep") and
    // any other value as a cast ("(Shade)4"); GCC and Clang both write the
    // argument last in the function's signature, after "V = ".
    template <auto V>
    static constexpr bool named()
    {
        const std::string_view signature = __PRETTY_FUNCTION__;
        std::string_view value = signature.substr(signature.rfind("V = ") + 4);
        value = value.substr(0, value.find_first_of(";]"));
        while (!value.empty() && ((value.back() >= '0' && value.back() <= '9') || value.back() == '-'))
            value.remove_suffix(1);
        return !value.empty() && value.back() != ')';
    }

    template <typename Enum, std::size_t... I>
    static constexpr bool namesEach(std::index_sequence<I...>)
    {
        return (named<static_cast<Enum>(I)>() && ...);
    }

    // Whether the enumeration names any of the values From to From + 15.
    template <typename Enum, std::size_t From, std::size_t... I>
    static constexpr bool namesAny(std::index_sequence<I...>)
    {
        return (named<static_cast<Enum>(From + I)>() || ...);
    }
};

} // namespace Platform
