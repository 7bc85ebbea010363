#pragma once

#include "Catch/Windows/FloatingPanel.h"

namespace Catch {

class NotchDropView;

// The large transparent window at the top centre of a screen in which the
// island is drawn (see FloatingPanel for how it floats and lets the mouse
// through).
class NotchPanel : public FloatingPanel {
    Q_OBJECT
public:
    // The panel takes the drop view as its content, at the panel's size.
    explicit NotchPanel(NotchDropView* content);

    NotchDropView* dropView() const { return m_content; }

signals:
    // The panel's content was drawn.
    void painted();

private:
    NotchDropView* m_content;
};

} // namespace Catch
