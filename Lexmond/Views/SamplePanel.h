#pragma once

class QWidget;

namespace Lexmond {

// The grabber's panel over sample state: five recent grabs (one a QR
// code), the default settings and shortcut, screen access granted. Its
// settings and history live in memory only.
struct SamplePanel {
    static QWidget* make();
};

} // namespace Lexmond
