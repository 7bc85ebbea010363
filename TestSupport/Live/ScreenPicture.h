#pragma once

// Pictures a live test leaves for a reviewer: what the real screen shows,
// grabbed from the X server, saved as PNG in a folder made as needed. Before
// a picture of the screen, wait for the frames it needs (waitForFrame on each
// window in it), never for a time.
#include <QRect>
#include <QString>

class QWidget;

namespace TestSupport {

// Saves the screen's area (the whole screen when the area is empty); whether it was written.
bool saveScreenPicture(const QString& path, const QRect& area = {});

// Waits until the window is shown on the screen and shows everything asked of
// it so far: what is posted is delivered (layouts), it paints what it has
// pending now, and the X server has the picture (a round trip behind it).
// False when it was never shown within ms.
[[nodiscard]] bool waitForFrame(QWidget* window, int ms = 30000);

// Saves the window as it shows on the screen, its frame included, once it
// shows everything asked of it (waitForFrame); whether it was written.
bool saveWindowPicture(QWidget* window, const QString& path);

} // namespace TestSupport
