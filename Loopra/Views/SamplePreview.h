#pragma once

class QWidget;

namespace Loopra {

// The editor over a sample clip it draws itself, still and without a file:
// the host's preview of the tool. Its model keeps no settings.
struct SamplePreview {
    static QWidget* make();
};

} // namespace Loopra
