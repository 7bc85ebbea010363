#pragma once

#include <QString>

class QWidget;

namespace Photrel {

class MainView;

// The converter's window drawn from sample data: the pictures the snapshot
// command writes and the preview a host shows.
struct WindowPictures {
    static constexpr int width = 960;
    static constexpr int height = 680;
    static constexpr int smallestWidth = 780;
    static constexpr int smallestHeight = 548;

    // Draws the view as the window shows it (after the event loop has turned
    // for 0.4 s; with smallest, at the least size after 0.3 s more) and
    // writes it as PNG. Prints "Wrote …" or "Failed to render …"; true when
    // the file was written.
    static bool renderWindow(MainView& view, const QString& path, bool smallest);
    // The twelve pictures, into the folder; true when every one was written.
    static bool snapshot(const QString& directory);
    // The embedded view over a finished sample batch, with actions that do nothing.
    static QWidget* embeddedPreview();
};

} // namespace Photrel
