#pragma once

#include <QSize>
#include <QString>

class QWidget;

namespace Leafrin {

// Pictures of the workbench's views, drawn offscreen and never shown.
struct Snapshot {
    // Lays the view out at the size, lets it settle, and writes it as PNG;
    // prints "Wrote <path>" or why not. Takes the view over.
    static bool renderView(QWidget* view, QSize size, const QString& path);
    // Runs the event loop for a while (layouts, deferred deletes, pictures).
    static void settle(int milliseconds = 300);
};

} // namespace Leafrin
