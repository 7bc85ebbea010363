#pragma once

#include "ToolKit/Design/Layout/LayoutFinding.h"

#include <QList>

class QWidget;

namespace ToolKit {

// Walks a laid-out widget tree and lists what a person would see wrong:
// - a text that does not fit its rectangle (a one-line text cut where the
//   widget does not say it elides by design, a wrapped text shorter than its
//   lines or capped below them, a button, chip or segment narrower than its
//   words), and the same for every text a painter reports (Platform::TextReport),
//   which must also stay inside the painter's own rectangle, lie on no other
//   text of its painter, and, cut by design, not beside free room that would
//   show more of it;
// - a text a painter draws without reporting it (the walk sees every text
//   drawn, on a DrawnText); a label's, button's, field's or choice box's
//   own words it reads from the widget itself;
// - a label that wraps while its row has room for its whole line;
// - a control smaller than its least size, or a widget with no width or height;
// - a child reaching outside its parent (clipped), or two siblings on top of
//   each other (unless one layout places them apart, or one is an Overlay);
// - content a scroll area cuts where it cannot scroll to it or does not show
//   that it can (a visible bar, a FrostScrollFade or an opacity mask that
//   fades that end); a FrostScrollFade whose faded band lies over no drawn
//   widget (only a gap) shows nothing of what is drawn beyond it;
// - a column header whose captions do not line up with the rows' columns, or
//   are drawn elsewhere than it says;
// - a scroll bar without the design's look; a drop zone stretched or off centre.
// To see what painters draw it renders the tree once, off screen, on a
// device that keeps what is drawn. Hidden widgets are skipped. Main thread.
struct LayoutWalker {
    static QList<LayoutFinding> walk(QWidget& root);
    // "Class#objectName "text"": how a finding names a widget.
    static QString describe(const QWidget& widget);
};

} // namespace ToolKit
