#pragma once

#include <QString>

namespace Relabo {

// One rename, by full paths.
struct Move {
    QString from;  // where the file or folder is now
    QString to;    // where it is to be

    friend bool operator==(const Move&, const Move&) = default;
};

} // namespace Relabo
