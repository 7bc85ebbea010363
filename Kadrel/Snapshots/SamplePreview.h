#pragma once

class QWidget;

namespace Kadrel {

// The framer's embedded interface over its sample screenshot, for a host's
// preview: a model of its own that does not persist (the empty framer when the
// sample cannot be drawn).
struct SamplePreview {
    static QWidget* make();
};

} // namespace Kadrel
