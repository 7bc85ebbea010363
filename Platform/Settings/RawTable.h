#pragma once

#include <QAnyStringView>
#include <QList>
#include <QString>

#include <cstddef>
#include <optional>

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
// A table lists every case; a value it lacks (only a cast gone wrong makes
// one) reads as the first entry.
struct RawTable {
    template <typename Enum>
    struct Entry {
        Enum value;
        const char* raw;
    };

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
};

} // namespace Platform
