#pragma once

#include "ToolKit/Design/Controls/FrostOption.h"
#include "ToolKit/Design/Controls/FrostWidget.h"

namespace ToolKit {

// One row of an open menu: an optional symbol in a 16-wide slot, the title
// (semibold when chosen), and a tick when chosen; 30 high, filled while the
// pointer is over it.
class FrostMenuItem : public FrostPressable {
    Q_OBJECT
public:
    FrostMenuItem(const FrostOption& option, bool chosen, QWidget* parent = nullptr);

    static constexpr int rowHeight = 30;
    static constexpr qreal padding = 9;
    static constexpr qreal spacing = 8;
    static constexpr qreal symbolSlot = 16;
    static constexpr qreal minimumGap = 12;

    const FrostOption& option() const { return m_option; }
    bool chosen() const { return m_chosen; }
    qreal disabledOpacity() const override { return 1; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paint(QPainter& painter) override;

private:
    QFont titleFont() const;

    FrostOption m_option;
    bool m_chosen;
};

} // namespace ToolKit
