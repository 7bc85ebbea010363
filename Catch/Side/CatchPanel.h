#pragma once

#include "Catch/Windows/FloatingPanel.h"

namespace Catch {

class CatchView;

// The side panel's window: 580 x 460, see-through, always on top on every
// desktop, never focused, no shadow of its own, parked out of sight when put
// away; its content is the drop view.
class CatchPanel : public FloatingPanel {
    Q_OBJECT
public:
    explicit CatchPanel(CatchView* view);

    CatchView* view() const { return m_view; }

private:
    CatchView* m_view;
};

} // namespace Catch
