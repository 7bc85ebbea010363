#pragma once

// Pictures a live test leaves for a reviewer: what the real screen shows,
// grabbed from the X server, saved as PNG in a folder made as needed.
#include <QRect>
#include <QString>

class QWidget;

namespace TestSupport {

// Saves the screen's area (the whole screen when the area is empty); whether it was written.
bool saveScreenPicture(const QString& path, const QRect& area = {});

// Saves the window as it shows on the screen, its frame included; whether it was written.
bool saveWindowPicture(const QWidget* window, const QString& path);

} // namespace TestSupport
