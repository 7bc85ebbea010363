#pragma once

#include "ToolKit/Design/Controls/FrostWidget.h"

namespace ToolKit {

// A switch bound to a Boolean: a 44 × 26 capsule whose knob sits at the
// trailing end when on. It shows the caller's value; a click asks for the
// opposite through toggled().
class FrostToggle : public FrostPressable {
    Q_OBJECT
public:
    explicit FrostToggle(bool on = false, QWidget* parent = nullptr);

    // A click slides the knob, changes the colours and fades the tick on
    // this spring; a value set from outside shows at once.
    static constexpr double springResponse = 0.25;
    static constexpr double springDamping = 0.8;

    static constexpr QSize trackSize{44, 26};
    static constexpr qreal knobInset = 3;

    bool isOn() const { return m_on; }
    // Shows a value without announcing it.
    void setOn(bool on);
    // "On" or "Off", for assistive technology.
    QString accessibleValue() const;
    // Where the knob is drawn now.
    QRectF knobRect() const;
    // How far the switch has come from off (0) to on (1) now; the spring may
    // carry it a little past either end.
    qreal onAmount() const;
    qreal disabledOpacity() const override { return 0.55; }

    QSize sizeHint() const override { return trackSize; }
    QSize minimumSizeHint() const override { return trackSize; }

signals:
    // The user flipped the switch; the value is the new one.
    void toggled(bool on);

protected:
    void paint(QPainter& painter) override;
    void activate() override;

private:
    bool m_on;
};

} // namespace ToolKit
