#pragma once

#include "ToolKit/Design/Controls/FrostWidget.h"

namespace ToolKit {

// A 22 × 22 tick box bound to a Boolean; the whole square takes clicks.
class FrostCheckbox : public FrostPressable {
    Q_OBJECT
public:
    explicit FrostCheckbox(bool on = false, QWidget* parent = nullptr);

    static constexpr QSize boxSize{22, 22};

    bool isOn() const { return m_on; }
    void setOn(bool on);
    // "Ticked" or "Not ticked", for assistive technology.
    QString accessibleValue() const;

    QSize sizeHint() const override { return boxSize; }
    QSize minimumSizeHint() const override { return boxSize; }

signals:
    void toggled(bool on);

protected:
    void paint(QPainter& painter) override;
    void activate() override;

private:
    bool m_on;
};

} // namespace ToolKit
