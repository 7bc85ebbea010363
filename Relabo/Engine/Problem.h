#pragma once

#include <QString>

namespace Relabo {

// What stops a new name from being used; the window shows message() under the row.
struct Problem {
    enum class Kind { illegal, rule, empty, tooLong, hidden, duplicate, exists };

    Kind kind = Kind::empty;
    // What the name contains (illegal) or the rule's message (rule); empty otherwise.
    QString payload;

    static Problem illegal(QString what) { return {Kind::illegal, std::move(what)}; }
    static Problem rule(QString message) { return {Kind::rule, std::move(message)}; }
    static Problem empty() { return {Kind::empty, {}}; }
    static Problem tooLong() { return {Kind::tooLong, {}}; }
    static Problem hidden() { return {Kind::hidden, {}}; }
    static Problem duplicate() { return {Kind::duplicate, {}}; }
    static Problem exists() { return {Kind::exists, {}}; }

    QString message() const;

    friend bool operator==(const Problem&, const Problem&) = default;
};

} // namespace Relabo
