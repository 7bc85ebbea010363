#include "Catch/Windows/NotchPanel.h"

#include "Catch/Panel/NotchLayout.h"
#include "Catch/Windows/NotchDropView.h"

namespace Catch {

NotchPanel::NotchPanel(NotchDropView* content)
    : FloatingPanel(content, NotchLayout::panel.toSize()), m_content(content)
{
    connect(m_content, &NotchDropView::painted, this, &NotchPanel::painted);
}

} // namespace Catch
