#pragma once

class QWidget;

namespace Lexmond {

// The grabber's panel over sample state: three recent grabs (one a QR
// code), the default shortcut, screen access granted. Its settings and
// history live in memory only.
struct SamplePanel {
    static QWidget* make();
};

} // namespace Lexmond
