#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class QWidget;

namespace ToolKit {

// The steps every tool's window pictures take: let a view come to rest,
// write its picture, and tell what was written.
struct Snapshotting {
    // One line on the standard output, flushed, so it keeps its place among
    // the lines of other writers.
    static void say(const QString& line);
    // Lets timers, layouts and deferred work run for the given time, as a
    // window does before it is seen.
    static void settle(double seconds);
    // Shows a view off screen at a size and lets every layout pass it
    // started run, so it stands as a window of that size would.
    static void showOffscreen(QWidget& view, const QSize& size);
    // The picture as a PNG at path, written whole or not at all.
    static bool writePng(const QImage& picture, const QString& path);
};

} // namespace ToolKit
