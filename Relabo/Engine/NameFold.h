#pragma once

#include <QString>

namespace Relabo {

// How names are compared. Text in canonical composed form (NFC) is the key:
// "é" typed as one or as two code points is the same name. Letter case is kept,
// because Linux file systems tell "A.txt" and "a.txt" apart.
struct NameFold {
    static QString fold(const QString& name);
    // Whether two texts are canonically equivalent.
    static bool same(const QString& a, const QString& b);
};

} // namespace Relabo
