#include "Catch/Side/CatchPanel.h"

#include "Catch/Side/CatchPanelSize.h"
#include "Catch/Side/CatchView.h"

namespace Catch {

CatchPanel::CatchPanel(CatchView* view)
    : FloatingPanel(view, QSize(CatchPanelSize::width, CatchPanelSize::height)), m_view(view)
{
}

} // namespace Catch
