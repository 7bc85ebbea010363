#pragma once

#include <QCollator>

namespace Relabo {

// The order in which the file manager lists names: capitals ignored, accents
// counted, runs of digits compared by value (file9 before file10).
struct FileOrder {
    // A new collator for the user's language. Qt's collator compares numbers
    // only in a real locale, so the bare C locale of a server reads as US English.
    static QCollator collator();
};

} // namespace Relabo
