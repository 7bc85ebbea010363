#pragma once

#include <QIcon>
#include <QString>

namespace Platform {

// A tray item's icon drawn from a symbol: light on a clear ground, for the
// dark bars trays sit in, at each size a tray may ask for.
struct TrayIcon {
    static QIcon of(const QString& symbol);
};

} // namespace Platform
