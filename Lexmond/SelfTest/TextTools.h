#pragma once

#include <QString>

namespace Lexmond {

// What the self-test compares texts with.
struct TextTools {
    // Each line's words joined by single spaces (a tab stays), empty lines
    // kept between lines, white space cut from both ends.
    static QString normalise(const QString& text);
    // Levenshtein distance over user-perceived characters.
    static int editDistance(const QString& a, const QString& b);
    // Removes a file or a folder with everything in it; failures are ignored.
    static void remove(const QString& path);
};

} // namespace Lexmond
