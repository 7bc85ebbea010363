#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace Relabo {

// Where a rule puts its text.
enum class Placement { prefix, suffix, position, replace };
// Which of a file's dates a rule uses.
enum class DateSource { created, modified, captured };
// Which characters a remove rule cuts.
enum class RemoveMode { first, last, range };
// The letter-case changes.
enum class CaseMode { lower, upper, title, snake, kebab };
// What an extension rule does.
enum class ExtensionMode { keep, lower, upper, replace, remove };

// Every enumeration above is stored as its case name; these give the cases in
// their order (the order of the editors' pickers) and the names both ways.
template <typename E>
struct RawValues {
    static QList<E> all();
    static QString raw(E value);
    // Exactly one of the names; none for anything else.
    static std::optional<E> from(const QString& raw);
};

// The words for where text goes, used inside rule summaries.
QString phrase(Placement placement, qint64 index);

} // namespace Relabo
