#pragma once

#include "Leafrin/Bench/Tool.h"
#include "ToolKit/Design/Controls/FrostWidget.h"

namespace ToolKit {
class FrostIcon;
class FrostLabel;
}

namespace Leafrin {

// One tool in the sidebar: its icon, name and what it does; the chosen row
// stands out.
class JobRow : public ToolKit::FrostPressable {
    Q_OBJECT
public:
    JobRow(Tool tool, bool chosen, QWidget* parent = nullptr);

    Tool tool() const { return m_tool; }
    bool chosen() const { return m_chosen; }
    ToolKit::FrostLabel* titleLabel() const { return m_title; }
    ToolKit::FrostIcon* icon() const { return m_icon; }

protected:
    void paint(QPainter& painter) override;

private:
    Tool m_tool;
    bool m_chosen;
    ToolKit::FrostIcon* m_icon;
    ToolKit::FrostLabel* m_title;
};

} // namespace Leafrin
