#pragma once

#include "ToolKit/Design/Layout/LayoutFinding.h"

#include <QList>

class QWidget;

namespace ToolKit {

// Walks a laid-out widget tree and lists what a person would see wrong:
// - a text that does not fit its rectangle (a one-line text cut where the
//   widget does not say it elides by design, a wrapped text shorter than its
//   lines, a button, chip or segment narrower than its words);
// - a control smaller than its least size, or a widget with no width or height;
// - a child reaching outside its parent (clipped), or two siblings placed by
//   one layout on top of each other;
// - a column header whose captions do not line up with the rows' columns;
// - a scroll bar without the design's look; a drop zone stretched or off centre.
// Hidden widgets are skipped. Main thread.
struct LayoutWalker {
    static QList<LayoutFinding> walk(const QWidget& root);
    // "Class#objectName "text"": how a finding names a widget.
    static QString describe(const QWidget& widget);
};

} // namespace ToolKit
