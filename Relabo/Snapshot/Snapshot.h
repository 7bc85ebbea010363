#pragma once

#include <QSize>
#include <QString>

class QWidget;

namespace Relabo {

class AppModel;
class RuleSheet;

// The renamer's pictures: views drawn offscreen, never shown, and written as
// PNG files, each announced on standard output.
struct Snapshot {
    // How long a view is given to settle before it is drawn.
    static constexpr int settleMilliseconds = 400;

    // Writes the view as it is drawn now. Prints "Wrote <path> (<size>)", or
    // "Failed to render <path>" when no picture could be made and "Failed to
    // write <path>" when the file could not be written; answers whether the
    // file was written.
    static bool writePNG(QWidget& view, const QString& path, const QString& size);
    // Lays the sheet out at its fitting size under the picture theme, lets it
    // settle and writes it.
    static bool render(RuleSheet* sheet, const QString& path);
    // Lays a view out at a size, lets it settle and writes it.
    static bool renderView(QWidget* view, QSize size, const QString& path);
    // The window's content over the model, as on screen at 1080 × 680 (or at
    // its smallest, 900 × 568), drawn flat and never shown.
    static bool renderWindow(AppModel* model, const QString& path, bool compact = false);
    // Writes the renamer's pictures into the folder: six states of the window
    // with the sample photos, then the sheet of every rule editor. Answers
    // whether every picture was written.
    static bool run(const QString& directory);

    // "1092 × 640 pt": the size cut to whole points.
    static QString sizeText(qreal width, qreal height);
    // Serves the event loop for a while (timers, layouts, deferred deletes).
    static void settle(int milliseconds = settleMilliseconds);
};

} // namespace Relabo
