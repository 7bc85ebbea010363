#pragma once

#include <QSize>
#include <QString>

namespace Kadrel {

class AppModel;

// The framer's pictures: the sample screenshot, its window in its main
// states, the save panel's format chooser in a light and a dark theme, and
// framed outputs. One line per picture; every write is checked.
struct Snapshots {
    // True when every picture was written.
    static bool write(const QString& directory);
    // The window's content over the model at a size in points, after the
    // interface has settled, as PNG at the path. Prints its line.
    static bool writeWindow(AppModel& model, const QString& path, const QSize& size);
};

} // namespace Kadrel
