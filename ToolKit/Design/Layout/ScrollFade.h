#pragma once

#include <Qt>

class QAbstractScrollArea;

namespace ToolKit {

// A scroll area that shows there is more past an edge by fading its content
// out there (rather than by a scroll bar) says which edges fade here; the
// layout check takes content cut at an edge for a fault unless the area can
// scroll to it and shows that it can, by a visible bar or such a fade.
struct ScrollFade {
    static void mark(QAbstractScrollArea* area, Qt::Edges edges);
    static Qt::Edges edges(const QAbstractScrollArea* area);
};

} // namespace ToolKit
