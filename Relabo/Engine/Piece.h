#pragma once

#include <QString>

namespace Relabo {

// One part of a compiled name template.
struct Piece {
    enum class Kind {
        text,    // literal text
        name,    // {name}: the stem so far
        ext,     // {ext}: the extension so far, without its full stop
        number,  // {n}: the counter
        date,    // {date}: the file's date as text
        parent   // {parent}: the name of the file's folder
    };

    Kind kind = Kind::text;
    QString text;  // only for Kind::text

    static Piece literal(QString text) { return {Kind::text, std::move(text)}; }
    static Piece token(Kind kind) { return {kind, {}}; }

    friend bool operator==(const Piece&, const Piece&) = default;
};

} // namespace Relabo
