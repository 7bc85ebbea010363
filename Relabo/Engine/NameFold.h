#pragma once

#include <QString>

namespace Relabo {

// How names are compared. Text in canonical composed form (NFC) is the key:
// "é" typed as one or as two code points is the same name, as the file
// manager shows it. Letter case counts as the folder's file system says: most
// Linux file systems tell "A.txt" and "a.txt" apart, while FAT, exFAT, NTFS
// and casefolded ext4 or f2fs folders take them for one name.
struct NameFold {
    // The composed form, capitals kept.
    static QString fold(const QString& name);
    // The key under which a folder knows a name: the composed form, lower-cased
    // where the folder ignores capitals.
    static QString key(const QString& name, bool ignoresCase);
    // Whether two texts are canonically equivalent.
    static bool same(const QString& a, const QString& b);
};

} // namespace Relabo
