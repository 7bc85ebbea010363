#pragma once

#include <QString>

namespace Relabo {

// The outcome line above the list.
struct Banner {
    enum class Kind { success, failure };

    Kind kind = Kind::success;
    QString text;

    static Banner success(QString text) { return {Kind::success, std::move(text)}; }
    static Banner failure(QString text) { return {Kind::failure, std::move(text)}; }

    friend bool operator==(const Banner&, const Banner&) = default;
};

} // namespace Relabo
