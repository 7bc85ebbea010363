#pragma once


#include <string>

namespace Leafrin {

// Pieces of PDF content streams, written the way the format wants them.
struct ContentStream {
    // A plain decimal (never an exponent), at most five decimals, no
    // trailing zeros: 842, 0.5, -0.33333.
    static std::string number(double value);
    // "a b c d e f cm" for a transform with y pointing up.
    static std::string concat(double a, double b, double c, double d, double e, double f);
    // "q a b c d e f cm /Name Do Q": draws an XObject under that transform.
    static std::string draw(const std::string& name, double a, double b, double c, double d, double e, double f);
};

} // namespace Leafrin
