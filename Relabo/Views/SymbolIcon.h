#pragma once

#include <QIcon>

namespace Relabo {

// A symbol as a menu entry's icon, drawn in the theme's text colour.
struct SymbolIcon {
    static QIcon make(const QString& symbol);
};

} // namespace Relabo
